// What the preloaded library libpmlrun.so offers beside the gettext
// functions it replaces: lookups in no text domain for the Qt translator
// (libpmlrunqt.so), which the library loads into Qt programs. Plain C, so
// that any module can call it; every call may come from any thread.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The translation the tables serving every domain hold for Key (msgctxt
// "\004" msgid, or msgid alone). N < 0: a singular lookup; otherwise the
// plural form for N of Key's plural entry, or its singular translation
// when it has none. Null when the tables do not answer. The text stays
// valid for the life of the process.
const char* phrasemill_run_translate(const char* Key, long N);

// Records Key (and Plural, null for a singular message) in no domain while
// `phrasemill collect` runs the program; nothing otherwise.
void phrasemill_run_record(const char* Key, const char* Plural);

#ifdef __cplusplus
}
#endif
