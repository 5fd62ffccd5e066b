// phrasemill built without Qt 6 Widgets has no editor dialog.
#include "Commands.h"

namespace phrasemill {

int Edit(const TCommandLine&, std::ostream&)
{
    throw ENotBuiltIn("edit: this phrasemill was built without the editor dialog (Qt 6 Widgets)");
}

} // namespace phrasemill
