// Free Pascal as the peer of the component stream. peer.pas declares the
// classes of TestComponents.h and the translator with the same published
// and defined properties, and builds the same forms as the scenarios here.
#include "StreamTestSupport.h"
#include "Scenarios.h"
#include "TestComponents.h"

#include <Pml/Phrasemill.h>

#include <rtl/Filer.h>
#include <rtl/FormFiles.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using streamtest::SameBytes;
using streamtest::TGadget;
using streamtest::TTestForm;

// Wraps Text in single quotes so that the shell keeps a path with spaces as one argument; for
// example, /tmp/a b becomes '/tmp/a b'.
std::string Quoted(const std::string& Text)
{
    return "'" + Text + "'";
}

// True when stat() succeeds on Name, which means the path exists, whatever kind of file it is.
bool FileExists(const std::string& Name)
{
    struct stat info {};
    return ::stat(Name.c_str(), &info) == 0;
}

// Builds the Free Pascal peer at most once per suite and gives each test its own temporary
// directory for the peer's input, output and error files.
class FpcPeer : public ::testing::Test {
protected:
    // Compiles the peer unless the build step of the test run already did.
    static void SetUpTestSuite()
    {
        // Without fpc there is nothing to build, and SetUp skips every test. A peer binary already
        // in place is reused as it is.
        if (!FPC_FOUND || FileExists(FPC_PEER))
            return;
        // Runs CMake in script mode (-P) and passes it the compiler, the source and the output
        // directory as -D variables.
        const std::string command = Quoted(CMAKE_PROGRAM) + " -DFPC=" + Quoted(FPC_EXECUTABLE) +
                                    " -DSOURCE=" + Quoted(FPC_PEER_SOURCE) + " -DOUT_DIR=" + Quoted(FPC_PEER_DIR) +
                                    " -P " + Quoted(FPC_PEER_SCRIPT);
        // The failure is only recorded here. SetUp turns it into a failure of each test and
        // reports the command that was run.
        if (std::system(command.c_str()) != 0)
            BuildFailure = "compiling the Free Pascal peer failed: " + command;
    }

    void SetUp() override
    {
        // This check comes before the build checks, so a machine without fpc skips the tests
        // instead of failing them.
        if (!FPC_FOUND)
            GTEST_SKIP() << "Free Pascal (fpc) is not installed, so there is no peer to compare with; "
                            "make deps installs it";
        ASSERT_TRUE(BuildFailure.empty()) << BuildFailure;
        // Catches a build step that exited with zero but left no peer binary behind.
        ASSERT_TRUE(FileExists(FPC_PEER)) << "the Free Pascal peer " << FPC_PEER << " is missing";
    }

    // Runs the peer with Arguments; the peer's output file's bytes.
    std::string RunPeer(const std::string& Mode, const std::string& Argument, const std::string& OutputName)
    {
        // Every file lives in this test's FTemp, so runs of different tests never share output.
        const std::string output = FTemp.File(OutputName);
        const std::string errors = FTemp.File("peer-errors.txt");
        const std::string command =
            Quoted(FPC_PEER) + " " + Mode + " " + Quoted(Argument) + " " + Quoted(output) + " 2>" + Quoted(errors);
        // The peer's stderr goes to a file, so a non-zero exit can carry the peer's own messages
        // in the exception that ends the test.
        const int status = std::system(command.c_str());
        if (status != 0)
            throw std::runtime_error("peer failed: " + command + ": " + streamtest::ReadBytes(errors));
        return streamtest::ReadBytes(output);
    }

    // The "write" mode builds the named scenario form in the peer and returns its binary stream;
    // for example, "rich" gives the bytes of rich.bin.
    std::string PeerWrite(const std::string& Scenario) { return RunPeer("write", Scenario, Scenario + ".bin"); }

    // Writes Input to a file because the peer takes its input as a path, then returns the bytes
    // that the peer produced in Mode ("txt2bin" or "bin2txt" below).
    std::string PeerConvert(const std::string& Mode, const std::string& Input)
    {
        const std::string inputName = FTemp.File("peer-input");
        streamtest::WriteBytes(inputName, Input);
        return RunPeer(Mode, inputName, "peer-output");
    }

    // Shared by all tests of the suite. It is set only in SetUpTestSuite and read by each SetUp;
    // empty means the peer is present.
    static inline std::string BuildFailure;
    streamtest::TTempDir FTemp;
};

// Each Name is also the scenario argument of the peer's write mode, and Build makes the same form
// on this side.
const struct {
    const char* Name;
    std::function<std::unique_ptr<TTestForm>()> Build;
} Scenarios[] = {
    {"rich", streamtest::RichForm},
    {"defaults", streamtest::DefaultsForm},
};

TEST_F(FpcPeer, OurWriterWritesTheBytesOfFpcsWriter)
{
    for (const auto& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        // The form returned by Build() lives until the end of the full expression, so it outlives
        // the call to WriteForm.
        const std::string ours = streamtest::WriteForm(scenario.Build().get(), rtl::TFormFormat::Binary);
        // The binary writers must agree byte for byte, and not merely on what reads back.
        EXPECT_TRUE(SameBytes(PeerWrite(scenario.Name), ours));
    }
}

TEST_F(FpcPeer, FpcConvertsOurTextToOurBinary)
{
    // Our text keeps bytes 128 to 255 inside the quotes; Free Pascal's
    // parser copies quoted bytes as they are, so the UTF-8 caption comes
    // back as the same byte string.
    for (const auto& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        const auto form = scenario.Build();
        const std::string binary = streamtest::WriteForm(form.get(), rtl::TFormFormat::Binary);
        // Both formats are written from the same form instance, so any difference can only come
        // from the two text parsers.
        const std::string text = streamtest::WriteForm(form.get(), rtl::TFormFormat::Text);
        EXPECT_TRUE(SameBytes(binary, PeerConvert("txt2bin", text)));
    }
}

TEST_F(FpcPeer, OurConverterTurnsFpcsTextIntoFpcsBinary)
{
    // Free Pascal's text writes bytes from 127 as #nnn codes, floats as
    // 1.50000000000000000000E+0000 and closing parentheses on lines of
    // their own; all of it reads back to the same binary.
    for (const auto& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        const std::string binary = PeerWrite(scenario.Name);
        // The chain is: peer binary, then the peer's text, then our converter back to binary,
        // which must equal the first.
        const std::string text = PeerConvert("bin2txt", binary);
        EXPECT_TRUE(SameBytes(binary, streamtest::TextToBinary(text)));
    }
}

TEST_F(FpcPeer, FpcsTextConvertsBackToItsBinaryThroughOurs)
{
    // Our binary-to-text conversion of Free Pascal's binary, converted back
    // by Free Pascal, gives its binary again.
    for (const auto& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        const std::string binary = PeerWrite(scenario.Name);
        // Our text of the peer's binary goes back through the peer's txt2bin and must reproduce
        // that binary.
        EXPECT_TRUE(SameBytes(binary, PeerConvert("txt2bin", streamtest::BinaryToText(binary))));
    }
}

TEST_F(FpcPeer, FormsFpcWritesAreReadWithTheRightValues)
{
    rtl::TMemoryStream stream(PeerWrite("rich"));
    rtl::TReader reader(stream, "rich.bin");
    // The reader creates the root, and the unique_ptr owns it; the gadgets and the translator are
    // found through it as its components.
    std::unique_ptr<rtl::TComponent> root(reader.ReadRootComponent());
    auto* form = dynamic_cast<TTestForm*>(root.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), "Form1");
    EXPECT_EQ(form->Tag(), 5);

    auto* gadget1 = dynamic_cast<TGadget*>(form->FindComponent("Gadget1"));
    auto* gadget2 = dynamic_cast<TGadget*>(form->FindComponent("Gadget2"));
    auto* translator = dynamic_cast<Pml::TPhrasemill*>(form->FindComponent("Phrasemill1"));
    ASSERT_NE(gadget1, nullptr);
    ASSERT_NE(gadget2, nullptr);
    ASSERT_NE(translator, nullptr);

    EXPECT_EQ(gadget1->Count, 300);
    // 1 << 40 needs more than 32 bits, so this checks the 64-bit integer path.
    EXPECT_EQ(gadget1->Big, std::int64_t{1} << 40);
    EXPECT_FALSE(gadget1->Enabled);
    EXPECT_EQ(gadget1->Shape, streamtest::TShape::Triangle);
    // Bit mask of the set: elements 0 and 2, giving 0b101 = 5.
    EXPECT_EQ(gadget1->Colors, 0b101u);
    // The literal is split after \x9F because otherwise the hex escape would also take in the
    // following 'e'.
    EXPECT_EQ(gadget1->Caption, "Can't save\r\nGr\xC3\xBC\xC3\x9F"
                                "e\tx");
    EXPECT_EQ(gadget1->Ratio, 1.5);
    EXPECT_EQ(gadget1->Lines()->Text(), "first\r\n\r\nIt's\r\n");
    ASSERT_EQ(gadget1->Items()->Count(), 2);
    EXPECT_EQ(static_cast<streamtest::TGadgetItem*>(gadget1->Items()->Items(0))->Caption, "one");
    EXPECT_EQ(static_cast<streamtest::TGadgetItem*>(gadget1->Items()->Items(0))->Width, 40000);
    EXPECT_EQ(static_cast<streamtest::TGadgetItem*>(gadget1->Items()->Items(1))->Caption, "two");
    EXPECT_EQ(gadget1->Buddy, gadget2);
    // The length 4 is explicit because the data starts with a NUL byte, where the char*
    // constructor would stop.
    EXPECT_EQ(gadget1->Data, std::string("\x00\x01\x02\xFF", 4) + "binary");
    // DesignInfo packs two 16-bit halves: 24 << 16 | 8 = 1572872.
    EXPECT_EQ(gadget1->DesignInfo(), (24u << 16) | 8u);
    ASSERT_TRUE(gadget1->OnChange);
    // The handler was bound by name to a method of the form, so calling it must increase the
    // form's counter.
    gadget1->OnChange(gadget1);
    EXPECT_EQ(form->ChangeCalls, 1);

    // -70000 lies outside the 16-bit range, so it needs a wider integer encoding than small
    // values.
    EXPECT_EQ(gadget2->Count, -70000);
    EXPECT_EQ(gadget2->Big, -5);
    // 300 characters do not fit a one-byte length, so the string takes the long-string encoding.
    EXPECT_EQ(gadget2->Caption, std::string(300, 'x'));
    EXPECT_EQ(gadget2->Ratio, -0.25);
    EXPECT_EQ(gadget2->Buddy, gadget1);

    EXPECT_EQ(translator->Locale(), 7);
    // Properties that the peer left at their defaults must read back as those defaults.
    EXPECT_FALSE(translator->Translate());
    EXPECT_EQ(translator->About(), "");
    EXPECT_EQ(translator->TranslationOf("Cancel"), "Abbrechen");
    EXPECT_EQ(translator->TranslationOf("Can't save"), "Kann nicht speichern");
    ASSERT_TRUE(translator->OnTranslate);
    bool skip = false;
    // The handler that was read in sets the skip flag it is given by reference.
    translator->OnTranslate(translator, skip);
    EXPECT_TRUE(skip);
}

} // namespace
