/* A program of the tests' own that loads its messages through GNU gettext,
 * with a text domain and a catalog of its own (PMLHELLO_LOCALEDIR), built
 * without Phrasemill. Each command prints what it looked up, a line each. */
#include <dlfcn.h>
#include <libintl.h>
#include <locale.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

/* pgettext as gnulib's gettext.h has it: the context joined to the msgid. */
static const char* Contextual(const char* Key, const char* MsgId)
{
    /* With a null domain, dcgettext searches the domain set by textdomain in main. When there is
       no entry it returns the very pointer it was given, so the pointer comparison detects a miss
       and falls back to the bare msgid. */
    const char* translation = dcgettext(NULL, Key, LC_MESSAGES);
    return translation == Key ? MsgId : translation;
}

/* Thread body for the "threads" command. First is the main thread's own lookup of "Hello". Each
   mismatch over 20000 rounds adds one, and the count travels back through the thread's void*
   result. */
static void* Lookups(void* First)
{
    const char* first = First;
    long wrong = 0;
    for (int i = 0; i < 20000; ++i) {
        wrong += strcmp(gettext("Hello"), first) != 0;
        wrong += strcmp(ngettext("%lu file", "%lu files", 22), "%lu fajla") != 0;
    }
    return (void*)wrong;
}

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "");
    bindtextdomain("pmlhello", getenv("PMLHELLO_LOCALEDIR"));
    textdomain("pmlhello");
    /* Without an argument the program runs the "messages" command. */
    const char* command = argc > 1 ? argv[1] : "messages";

    if (strcmp(command, "messages") == 0) {
        puts(gettext("Hello"));
        puts(gettext("Only in the catalog"));
        puts(gettext("Nowhere"));
        /* The "\004" byte separates the context from the msgid. If the catalog has no entry for
           the joined key, the line prints plain "Open". */
        puts(Contextual("menu\004Open", "Open"));
        puts(gettext("Open"));
        puts(dgettext("pmlhello", "Hello"));
    } else if (strcmp(command, "plurals") == 0) {
        const unsigned long numbers[] = {1, 2, 5, 11, 21, 22, 25};
        for (int i = 0; i < 7; ++i) {
            /* The catalog's plural form is used as the printf format, so it must keep the %lu
               conversion. */
            printf(ngettext("%lu file", "%lu files", numbers[i]), numbers[i]);
            printf(" / ");
            printf(dngettext("pmlhello", "%lu folder", "%lu folders", numbers[i]), numbers[i]);
            printf(" / ");
            printf(ngettext("%lu disk", "%lu disks", numbers[i]), numbers[i]);
            printf("\n");
        }
    } else if (strcmp(command, "plugin") == 0 && argc > 2) {
        void* plugin = dlopen(argv[2], RTLD_NOW);
        /* When dlopen fails, text stays null and the dlerror message is printed in place of the
           plugin's text. */
        const char* (*text)(void) = plugin != NULL ? (const char* (*)(void))dlsym(plugin, "plugin_text") : NULL;
        puts(text != NULL ? text() : dlerror());
    } else if (strcmp(command, "threads") == 0) {
        pthread_t threads[4];
        const char* first = gettext("Hello");
        for (int t = 0; t < 4; ++t)
            pthread_create(&threads[t], NULL, Lookups, (void*)first);
        long wrong = 0;
        for (int t = 0; t < 4; ++t) {
            void* result;
            pthread_join(threads[t], &result);
            wrong += (long)result;
        }
        printf("threads: %s, %ld wrong\n", first, wrong);
    } else if (strcmp(command, "fork") == 0) {
        /* Flushing before fork keeps text still buffered from being written twice, once by the
           child and once by the parent. */
        fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            printf("forked: %s\n", gettext("Hello"));
            fflush(stdout);
            /* _exit skips the exit-time stdio flush of the child's copy of the buffers. */
            _exit(0);
        }
        waitpid(child, NULL, 0);
        fflush(stdout);
        /* The program re-runs itself with "exec", which checks lookups in a freshly executed
           image. The flush just above matters because exec discards unwritten buffers. */
        execl(argv[0], argv[0], "exec", (char*)NULL);
        perror("execl");
        return 1;
    } else if (strcmp(command, "exec") == 0) {
        printf("exec: %s\n", gettext("Hello"));
    } else if (strcmp(command, "status") == 0 && argc > 2) {
        fputs(gettext("Hello"), stderr);
        fputs("\n", stderr);
        /* The message goes to stderr, and the second argument becomes the exit status. */
        return atoi(argv[2]);
    }
    return 0;
}
