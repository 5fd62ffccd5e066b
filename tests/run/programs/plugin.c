/* A library that the tests' program opens with dlopen; it looks up its
 * message in a text domain of its own. */
#include <libintl.h>

const char* plugin_text(void)
{
    return dgettext("pmlplugin", "Plugin text");
}
