// The matrix program's harness: it says what it is (its architecture, the
// ANSI code page, the state of the program's interception), runs every
// case, prints "ok" or "FAIL" with the failing checks for each, and closes
// with the counts. It exits with 1 when a check failed.
#include "matrix.h"
#include "modules.h"

#include <Pml/Interception.h>

#include <rtl/WinApi.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

namespace matrix {
namespace {

// A registered case: the name printed in the report and the function main calls for it.
struct TCase {
    const char* Name;
    TCaseFunction Function;
};

// A function-local static, so the vector exists at its first use: MATRIX_CASE calls AddCase from
// static initializers in other files, and their order relative to a namespace-scope vector would
// be undefined.
std::vector<TCase>& Cases()
{
    static std::vector<TCase> cases;
    return cases;
}

// What failed in the running case.
std::vector<std::string> Failures;

// Set by TPlugin's constructor and cleared by its destructor; because the constructor throws when
// it is already set, at most one TPlugin is alive at a time.
HMODULE PluginModule = nullptr;

// Looks the export up again on every call. With no TPlugin alive it throws logic_error, and for a
// missing export runtime_error; main catches either and records it as the case's failure. The
// FARPROC goes through void* to become the requested function pointer type.
template <class F>
F PluginEntry(const char* Name)
{
    if (PluginModule == nullptr)
        throw std::logic_error(std::string("the plug-in is not loaded; ") + Name + " needs a TPlugin");
    const FARPROC entry = GetProcAddress(PluginModule, Name);
    if (entry == nullptr)
        throw std::runtime_error(std::string("the plug-in exports no ") + Name);
    return reinterpret_cast<F>(reinterpret_cast<void*>(entry));
}

const char* ModuleName(TModule Module)
{
    switch (Module) {
    case Program:
        return "the program";
    case Plugin:
        return "the plug-in";
    case Other:
        return "the DLL without the unit";
    }
    return "?";
}

void Fail(const std::string& What, const std::source_location& Where)
{
    std::string file = Where.file_name();
    file = file.substr(file.find_last_of("/\\") + 1);
    Failures.push_back(file + ":" + std::to_string(Where.line()) + ": " + What);
}

} // namespace

// Returns true only so MATRIX_CASE can store the result in a static bool; that initializer is what
// registers the case before main runs.
bool AddCase(const char* Name, TCaseFunction Function)
{
    Cases().push_back({Name, Function});
    return true;
}

// The buffer is max(BufferMax + 1, LoadRoom) bytes, so BufferMax 256 gives LoadRoom (12289) bytes.
std::string Load(TModule Module, TCall Call, unsigned Identifier, int BufferMax)
{
    // Room for the wide calls' UTF-8 and for any buffer size a row asks of
    // the narrow ones; bytes the call does not write stay 0x7f.
    std::string buffer(static_cast<std::size_t>(std::max(BufferMax + 1, LoadRoom)), '\x7f');
    int length = -1;
    switch (Module) {
    case Program:
        length = LoadHere(Call, Identifier, buffer.data(), BufferMax);
        break;
    case Plugin:
        length = PluginEntry<TPluginLoad>("plugin_load")(Call, Identifier, buffer.data(), BufferMax);
        break;
    case Other:
        length = other_load(Call, Identifier, buffer.data(), BufferMax);
        break;
    }
    // LoadHere answers -1 only for a TCall it has no case for; the returned text makes the row's
    // comparison fail with a readable reason.
    if (length < 0)
        return "(a call the module does not know)";
    // The length is clamped to the buffer so an answered length larger than it cannot read past
    // the end.
    return buffer.substr(0, std::min(static_cast<std::size_t>(length), buffer.size()));
}

// Rows are checked independently: a failing row is recorded and the later rows still run. Where
// defaults to the caller's line, so the report points at the ExpectLoads call.
void ExpectLoads(std::initializer_list<TLoad> Rows, std::source_location Where)
{
    for (const TLoad& row : Rows) {
        const std::string actual = Load(row.Module, row.Call, row.Identifier, row.BufferMax);
        if (actual != row.Expected)
            Fail(std::string(ModuleName(row.Module)) + ", " + CallName(row.Call) + "(" +
                     std::to_string(row.Identifier) + ", buffer " + std::to_string(row.BufferMax) + "): \"" + actual +
                     "\", expected \"" + row.Expected + "\"",
                 Where);
    }
}

void Expect(bool Condition, const std::string& What, std::source_location Where)
{
    if (!Condition)
        Fail(What, Where);
}

// The translator has no owner, and the unique_ptr destroys it when the case's scope ends.
std::unique_ptr<Pml::TPhrasemill> NewTranslator(std::initializer_list<std::pair<const char*, const char*>> Translations)
{
    auto translator = std::make_unique<Pml::TPhrasemill>(nullptr);
    for (const auto& [original, translation] : Translations)
        translator->SetTranslation(original, translation);
    return translator;
}

// Throws rather than replacing a loaded plug-in's handle. On failure GetLastError's code goes into
// the message; MATRIX_PLUGIN is concatenated as a string literal.
TPlugin::TPlugin()
{
    if (PluginModule != nullptr)
        throw std::logic_error("the plug-in is loaded already");
    PluginModule = LoadLibraryA(MATRIX_PLUGIN);
    if (PluginModule == nullptr)
        throw std::runtime_error("LoadLibrary(" MATRIX_PLUGIN ") failed, error " + std::to_string(GetLastError()));
}

// Clearing the handle makes later PluginEntry calls throw and lets the next TPlugin load the DLL
// again.
TPlugin::~TPlugin()
{
    FreeLibrary(PluginModule);
    PluginModule = nullptr;
}

void TPlugin::AddTranslation(const char* Original, const char* Translation) const
{
    PluginEntry<TPluginAddTranslation>("plugin_add_translation")(Original, Translation);
}

void TPlugin::ClearTranslators() const
{
    PluginEntry<TPluginClear>("plugin_clear")();
}

int TPlugin::Armed() const
{
    return PluginEntry<TPluginArmed>("plugin_armed")();
}

// plugin_error writes with snprintf, so text longer than 1023 bytes is cut and the buffer always
// ends in a zero.
std::string TPlugin::Error() const
{
    char buffer[1024];
    PluginEntry<TPluginError>("plugin_error")(buffer, sizeof buffer);
    return buffer;
}

} // namespace matrix

int main()
{
    // Every line reaches the pipe before anything can crash.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    // Read once, before any case runs, and printed with the architecture and code page.
    const Pml::TInterceptionStatus status = Pml::InterceptionStatus();
    std::printf("matrix: a %u-bit program (sizeof(void*) == %u), ANSI code page %u\n",
                static_cast<unsigned>(sizeof(void*) * 8), static_cast<unsigned>(sizeof(void*)), GetACP());
    std::printf("matrix: the program's interception: LoadResString %s, error: %s\n",
                status.LoadResStringArmed ? "armed" : "not armed",
                status.Error.empty() ? "none" : status.Error.c_str());

    int passed = 0;
    int failed = 0;
    // Failures is cleared before each case. An exception from a case becomes one of its failures,
    // and the remaining cases still run.
    for (const matrix::TCase& c : matrix::Cases()) {
        matrix::Failures.clear();
        try {
            c.Function();
        } catch (const std::exception& error) {
            matrix::Failures.push_back(std::string("exception: ") + error.what());
        }
        if (matrix::Failures.empty()) {
            ++passed;
            std::printf("ok    %s\n", c.Name);
        } else {
            ++failed;
            std::printf("FAIL  %s\n", c.Name);
            for (const std::string& failure : matrix::Failures)
                std::printf("      %s\n", failure.c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Exit code 1 whenever any case recorded a failure.
    return failed == 0 ? 0 : 1;
}
