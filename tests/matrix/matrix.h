// The harness of the matrix program: cases that register themselves, checks
// that report the failing row and go on, and a closing line with the counts.
//
// A case is a block anywhere in the program's sources:
//
//   MATRIX_CASE("the program's strings are translated while a translator lives")
//   {
//       const auto translator = NewTranslator({{"Cancel", "Abbrechen"}});
//       ExpectLoads({
//           {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
//           {Other, CallLoadStringA, IDS_CANCEL, "Cancel"},
//       });
//   }
//
// Cases run one after the other, in the order of their file (the files in
// the order CMakeLists.txt lists them); each leaves no translator behind.
#pragma once

#include "loads.h"

#include <Pml/Phrasemill.h>

#include <initializer_list>
#include <memory>
#include <source_location>
#include <string>
#include <utility>

namespace matrix {

using TCaseFunction = void (*)();
bool AddCase(const char* Name, TCaseFunction Function);

#define MATRIX_JOIN2(A, B) A##B
#define MATRIX_JOIN(A, B) MATRIX_JOIN2(A, B)
#define MATRIX_CASE(Name)                                                                                              \
    static void MATRIX_JOIN(MatrixCase, __LINE__)();                                                                   \
    [[maybe_unused]] static const bool MATRIX_JOIN(MatrixCaseAdded, __LINE__) =                                        \
        ::matrix::AddCase(Name, &MATRIX_JOIN(MatrixCase, __LINE__));                                                   \
    static void MATRIX_JOIN(MatrixCase, __LINE__)()

// The modules whose strings the cases load: the program (which holds the
// translator unit), the plug-in (its own unit; a TPlugin must be alive) and
// the DLL without a unit.
enum TModule { Program, Plugin, Other };

// Loads string Identifier of Module through Call, the buffer BufferMax bytes
// long.
std::string Load(TModule Module, TCall Call, unsigned Identifier, int BufferMax = 256);

// One load and the text it must give.
struct TLoad {
    TModule Module;
    TCall Call;
    unsigned Identifier;
    const char* Expected;
    int BufferMax = 256;
};
// Checks every row; a failing row is reported with what came instead.
void ExpectLoads(std::initializer_list<TLoad> Rows, std::source_location Where = std::source_location::current());

// Reports What as failed unless Condition holds.
void Expect(bool Condition, const std::string& What, std::source_location Where = std::source_location::current());

// A translator of the program's unit holding the given translations.
std::unique_ptr<Pml::TPhrasemill>
NewTranslator(std::initializer_list<std::pair<const char*, const char*>> Translations);

// The plug-in, loaded with LoadLibrary while this lives; the destructor
// frees it with FreeLibrary, whatever translators it holds.
class TPlugin {
public:
    TPlugin();
    ~TPlugin();
    TPlugin(const TPlugin&) = delete;
    TPlugin& operator=(const TPlugin&) = delete;

    void AddTranslation(const char* Original, const char* Translation) const;
    void ClearTranslators() const;
    // 1: its LoadResString slots replaced, 2: its LoadStringA slots, 4: an error.
    int Armed() const;
    std::string Error() const;
};

} // namespace matrix
