// How deep forms may nest. A form nested 100,000 levels deep once ran the
// recursive readers out of stack; now every reader and writer stops at
// rtl::MaxFormNesting with an error that says where.
#include "StreamTestSupport.h"
#include "TestComponents.h"

#include <rtl/BinaryForm.h>
#include <rtl/FormFiles.h>
#include <rtl/TextForm.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace std::string_literals;

// Joins Count copies of Text; reserving the full size first keeps the 100,000-level forms from
// regrowing the string on every append.
std::string Repeat(const std::string& Text, int Count)
{
    std::string out;
    out.reserve(Text.size() * static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i)
        out += Text;
    return out;
}

// Forms of Depth levels: components each inside the one before, or lists
// inside one property's value.
std::string TextComponents(int Depth)
{
    return Repeat("object TX\n", Depth) + Repeat("end\n", Depth);
}
std::string TextLists(int Depth)
{
    return "object X: TX\n  P = " + Repeat("(", Depth) + "1" + Repeat(")", Depth) + "\nend\n";
}
std::string BinaryComponents(int Depth)
{
    // After the four signature bytes each component takes five: the class name TX with its length
    // byte, an empty name and the zero that ends its properties, while the zeros after them close
    // the children. Component k thus begins at offset 4 + 5(k - 1), so the 257th begins at 1284.
    return "TPF0"s + Repeat("\x02TX\x00\x00"s, Depth) + Repeat("\x00"s, Depth);
}
std::string BinaryLists(int Depth)
{
    // The signature, the class TX, its empty name and the property name P fill bytes 0 to 9; then
    // one byte per level opens a list, the pair after them is the innermost 1, and one zero per
    // level closes a list before the zeros ending properties and children. The list byte of level
    // k is at offset 9 + k, level 257 at 266.
    return "TPF0\x02TX\x00\x01P"s + Repeat("\x01"s, Depth) + "\x02\x01"s + Repeat("\x00"s, Depth) + "\x00\x00"s;
}

rtl::TFormObject Read(const std::string& Form, const std::string& SourceName)
{
    rtl::TMemoryStream stream(Form);
    // Chooses the reader by looking at the bytes, so one table can mix text and binary forms;
    // SourceName goes into the reader's messages.
    return rtl::DetectFormFormat(Form) == rtl::TFormFormat::Binary ? rtl::ReadBinaryForm(stream, SourceName)
                                                                   : rtl::ReadTextForm(stream, SourceName);
}

int ComponentDepth(const rtl::TFormObject& Object)
{
    // Counts the root and follows only the first child at each level, which is enough for the
    // one-child chains these tests build.
    int depth = 1;
    for (const rtl::TFormObject* node = &Object; !node->Children.empty(); node = &node->Children[0])
        ++depth;
    return depth;
}

int ListDepth(const rtl::TFormValue& Value)
{
    int depth = 0;
    // Counts the lists around the innermost value, so a bare integer gives 0; only the first item
    // of each list is followed.
    for (const rtl::TFormValue* value = &Value; value->Type == rtl::vaList; value = &value->Items[0])
        ++depth;
    return depth;
}

// A tree made in memory, Depth components deep, the innermost holding a
// property whose value is lists ListDepth deep.
rtl::TFormObject DeepTree(int Depth, int ListDepth = 0, const std::string& ClassName = "TX")
{
    // Builds from the inside out: the list value first, then the innermost component, then each
    // parent around it. With Depth 3 the names run C1 (the root), C2, C3, and the property P,
    // present only when ListDepth is above 0, sits on C3.
    rtl::TFormValue value = rtl::TFormValue::FromInteger(1);
    for (int i = 0; i < ListDepth; ++i) {
        rtl::TFormValue list = rtl::TFormValue::OfType(rtl::vaList);
        list.Items.push_back(std::move(value));
        value = std::move(list);
    }
    rtl::TFormObject node;
    node.ClassName = ClassName;
    node.Name = "C" + std::to_string(Depth);
    if (ListDepth > 0)
        node.Properties.push_back({"P", std::move(value), {}});
    for (int level = Depth - 1; level >= 1; --level) {
        rtl::TFormObject parent;
        parent.ClassName = ClassName;
        parent.Name = "C" + std::to_string(level);
        parent.Children.push_back(std::move(node));
        node = std::move(parent);
    }
    return node;
}

TEST(FormNesting, ReadersStopAtTheLimitWithThePlace)
{
    constexpr int Limit = rtl::MaxFormNesting;
    // The expected messages spell out 256, and the offsets 1284 and 266 follow from it, so a
    // changed limit must fail here first.
    static_assert(Limit == 256, "the messages below name the limit");
    const struct {
        const char* What;
        std::string Form;
        std::string SourceName;
        int Depth;           // of the form as read, when it reads
        std::string Message; // of the refusal, else empty
    } cases[] = {
        {"text components at the limit", TextComponents(Limit), "form.txt", Limit, ""},
        {"text components one beyond", TextComponents(Limit + 1), "form.txt", 0,
         "form.txt:257: Components nested more than 256 levels deep"},
        {"text components 100,000 deep", TextComponents(100'000), "form.txt", 0,
         "form.txt:257: Components nested more than 256 levels deep"},
        {"text lists at the limit", TextLists(Limit), "form.txt", Limit, ""},
        {"text lists one beyond", TextLists(Limit + 1), "form.txt", 0,
         "form.txt:2: Values nested more than 256 levels deep"},
        {"text lists 100,000 deep", TextLists(100'000), "form.txt", 0,
         "form.txt:2: Values nested more than 256 levels deep"},
        {"binary components at the limit", BinaryComponents(Limit), "form.bin", Limit, ""},
        {"binary components one beyond", BinaryComponents(Limit + 1), "form.bin", 0,
         "form.bin: offset 1284: Components nested more than 256 levels deep"},
        {"binary components 100,000 deep", BinaryComponents(100'000), "form.bin", 0,
         "form.bin: offset 1284: Components nested more than 256 levels deep"},
        {"binary lists at the limit", BinaryLists(Limit), "form.bin", Limit, ""},
        {"binary lists one beyond", BinaryLists(Limit + 1), "form.bin", 0,
         "form.bin: offset 266: Values nested more than 256 levels deep"},
        {"binary lists 100,000 deep", BinaryLists(100'000), "form.bin", 0,
         "form.bin: offset 266: Values nested more than 256 levels deep"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        try {
            const rtl::TFormObject form = Read(row.Form, row.SourceName);
            // Reaching this line means the form was read; a row with a message expected a refusal
            // instead.
            EXPECT_EQ(row.Message, "") << "read, though it should be refused";
            // List forms carry the property P on the root and component forms carry none, so the
            // property decides which depth to measure.
            const int depth = form.Properties.empty() ? ComponentDepth(form) : ListDepth(form.Properties[0].Value);
            EXPECT_EQ(depth, row.Depth);
            // What reads at the limit also converts both ways.
            rtl::TMemoryStream binary;
            rtl::WriteBinaryForm(binary, form);
            rtl::TMemoryStream text;
            rtl::WriteTextForm(text, form);
            // Writing leaves each stream at its end; without rewinding, the readers would start
            // after the data.
            binary.SetPosition(0);
            text.SetPosition(0);
            EXPECT_EQ(rtl::ReadBinaryForm(binary), form);
            EXPECT_EQ(rtl::ReadTextForm(text), form);
        } catch (const rtl::EReadError& error) {
            // A row expected to read has an empty message, so an unexpected refusal fails here and
            // shows its text.
            EXPECT_EQ(error.Message(), row.Message);
        }
    }
}

TEST(FormNesting, ConversionsRefuseWhatIsTooDeep)
{
    const struct {
        const char* What;
        std::string Form;
        void (*Convert)(rtl::TStream&, rtl::TStream&);
        std::string Message;
    } cases[] = {
        {"text to binary", TextComponents(100'000), rtl::ObjectTextToBinary,
         "line 257: Components nested more than 256 levels deep"},
        {"binary to text", BinaryComponents(100'000), rtl::ObjectBinaryToText,
         "offset 1284: Components nested more than 256 levels deep"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        rtl::TMemoryStream input(row.Form);
        rtl::TMemoryStream output;
        try {
            // Neither conversion takes a source name, so the messages hold only the line or the
            // offset.
            row.Convert(input, output);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
        // A refused conversion leaves the output empty rather than holding the part written before
        // the limit.
        EXPECT_EQ(output.Size(), 0u);
    }
}

// A tree built in memory can be deeper than any reader gives; the writers
// refuse it instead of writing a form that no reader takes back.
TEST(FormNesting, WritersRefuseTreesDeeperThanTheReadersTake)
{
    constexpr int Limit = rtl::MaxFormNesting;
    // The writers name a component by its path from the root.
    std::string path = "C1";
    // Builds C1.C2 and so on up to C257, the path of the first component beyond the limit,
    // following the level names DeepTree gives.
    for (int level = 2; level <= Limit + 1; ++level)
        path += ".C" + std::to_string(level);
    const struct {
        const char* What;
        int Depth;
        int ListDepth;
        std::string BinaryMessage;
        std::string TextMessage;
    } cases[] = {
        {"components at the limit", Limit, 0, "", ""},
        {"lists at the limit", 1, Limit, "", ""},
        {"components one beyond", Limit + 1, 0,
         "Cannot write component " + path + ": components nested more than 256 levels deep",
         "Cannot write component " + path + " as text: components nested more than 256 levels deep"},
        {"lists one beyond", 1, Limit + 1,
         "Cannot write property P of component C1: values nested more than 256 levels deep",
         "Cannot write property P of component C1 as text: values nested more than 256 levels deep"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        // Rows with ListDepth have Depth 1, so the property P lies on the root C1, the component
        // the list messages name.
        const rtl::TFormObject tree = DeepTree(row.Depth, row.ListDepth);
        for (const rtl::TFormFormat format : {rtl::TFormFormat::Binary, rtl::TFormFormat::Text}) {
            const std::string& message = format == rtl::TFormFormat::Binary ? row.BinaryMessage : row.TextMessage;
            rtl::TMemoryStream stream;
            try {
                rtl::WriteForm(stream, tree, format);
                EXPECT_EQ(message, "") << "written, though it should be refused";
                stream.SetPosition(0);
                // What a writer accepts must read back equal, with ReadForm telling the format
                // from the bytes.
                EXPECT_EQ(rtl::ReadForm(stream), tree);
            } catch (const rtl::EWriteError& error) {
                EXPECT_EQ(error.Message(), message);
            }
        }
    }
}

// The reader of live components walks a tree made in memory as deep as it
// is; it stops where the form readers stop.
TEST(FormNesting, LiveComponentsReadUpToTheLimit)
{
    for (const int depth : {rtl::MaxFormNesting, rtl::MaxFormNesting + 1}) {
        SCOPED_TRACE(depth);
        // DeepTree with class TGadget, then the root made a TTestForm, so the reader has a form to
        // build the gadgets into.
        rtl::TFormObject tree = DeepTree(depth, 0, "TGadget");
        tree.ClassName = "TTestForm";
        rtl::TReader reader(tree, "form.txt");
        try {
            // Reads from the tree in memory rather than from a stream, so only the reader's own
            // limit can stop it.
            std::unique_ptr<rtl::TComponent> root(reader.ReadRootComponent(nullptr, nullptr));
            EXPECT_EQ(depth, rtl::MaxFormNesting);
            // Every gadget, however deep, is counted by the root, so a tree of 256 levels gives
            // 255 components.
            EXPECT_EQ(root->ComponentCount(), depth - 1);
        } catch (const rtl::EReadError& error) {
            // Only the row one beyond the limit may be refused; the message is searched for the
            // limit's wording, not matched whole.
            EXPECT_EQ(depth, rtl::MaxFormNesting + 1);
            EXPECT_NE(error.Message().find("Components nested more than 256 levels deep"), std::string::npos)
                << error.Message();
        }
    }
}

// A component whose children hold their own children, deeper than a form
// may nest (a frame in a frame in ...), or that gives itself as its child.
class TNestingComponent : public rtl::TComponent {
public:
    // Depth counts this component, so Depth 1 has no children; Cycle makes it its own only child.
    TNestingComponent(int Depth, bool Cycle) : rtl::TComponent(nullptr), FDepth(Depth), FCycle(Cycle)
    {
        SetName("N" + std::to_string(Depth));
    }
    std::string ClassName() const override { return "TNestingComponent"; }
    void GetChildren(const rtl::TGetChildProc& Proc, rtl::TComponent* /*Root*/) override
    {
        if (FCycle) {
            // Hands the writer this same component again, so without the writer's limit the walk
            // would descend forever.
            Proc(this);
        } else if (FDepth > 1) {
            // The child lives on the stack only for the call to Proc; the writer must be done with
            // it and its own children when Proc returns.
            TNestingComponent child(FDepth - 1, false);
            Proc(&child);
        }
    }

private:
    int FDepth;
    bool FCycle;
};

TEST(FormNesting, TheWriterOfLiveComponentsStopsAtTheLimit)
{
    const struct {
        const char* What;
        int Depth;
        bool Cycle;
        bool Refused;
    } cases[] = {
        {"at the limit", rtl::MaxFormNesting, false, false},
        {"one beyond", rtl::MaxFormNesting + 1, false, true},
        {"its own child", 1, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        // The root has no owner and builds its children only when asked, so no tree exists before
        // the writer walks it.
        TNestingComponent root(row.Depth, row.Cycle);
        rtl::TMemoryStream stream;
        rtl::TWriter writer(stream);
        try {
            writer.WriteRootComponent(&root);
            EXPECT_FALSE(row.Refused);
            stream.SetPosition(0);
            // The written form is read as a plain tree and must be exactly Depth components deep.
            EXPECT_EQ(ComponentDepth(rtl::ReadBinaryForm(stream)), row.Depth);
        } catch (const rtl::EWriteError& error) {
            EXPECT_TRUE(row.Refused) << error.Message();
            EXPECT_NE(error.Message().find("components nested more than 256 levels deep"), std::string::npos)
                << error.Message();
        }
    }
}

} // namespace
