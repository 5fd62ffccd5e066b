/*
 * Routes form reading and writing to the binary or text reader and writer, and wraps them for
 * whole files, for stream-to-stream conversion and for component resource files. ReadForm compares
 * the stream's first bytes with the filer signature without consuming them, so the chosen reader
 * starts at the original position. File reads load the whole file into memory and then reject any
 * bytes left after the form. Writes build the stream in memory and save it in one step. The
 * component resource helpers skip the form model and drive TReader and TWriter directly on live
 * components.
 */
#include <rtl/FormFiles.h>

#include <rtl/Application.h>
#include <rtl/BinaryForm.h>
#include <rtl/Filer.h>
#include <rtl/TextForm.h>

namespace rtl {

TFormFormat DetectFormFormat(std::string_view Head)
{
    // A head shorter than the signature, or one that differs from it, counts as text, so an empty
    // stream is read as a text form.
    return Head.substr(0, FilerSignature.size()) == FilerSignature ? TFormFormat::Binary : TFormFormat::Text;
}

TFormObject ReadForm(TStream& Stream, const std::string& SourceName, TFormFormat* Format)
{
    const std::uint64_t start = Stream.Position();
    // Only the bytes actually read are passed on, so a stream shorter than four bytes still gets a
    // format.
    char head[4] = {};
    const std::size_t read = Stream.Read(head, sizeof head);
    // The stream is rewound so that the chosen reader also sees the bytes used for detection.
    Stream.SetPosition(start);
    const TFormFormat format = DetectFormFormat(std::string_view(head, read));
    // Format is an optional out-parameter: a null pointer skips it.
    if (Format != nullptr)
        *Format = format;
    return format == TFormFormat::Binary ? ReadBinaryForm(Stream, SourceName) : ReadTextForm(Stream, SourceName);
}

void WriteForm(TStream& Stream, const TFormObject& Root, TFormFormat Format)
{
    if (Format == TFormFormat::Binary)
        WriteBinaryForm(Stream, Root);
    else
        WriteTextForm(Stream, Root);
}

TFormFile ReadFormFile(const std::string& FileName)
{
    TMemoryStream stream;
    stream.LoadFromFile(FileName);
    TFormFile file;
    // ReadForm stores the detected format in file.Format, so the file records which layout it was
    // read in.
    file.Root = ReadForm(stream, FileName, &file.Format);
    // A text form reads to its end; a binary one stops after the root.
    if (stream.Position() != stream.Size()) {
        TSourcePosition position;
        // The error points at the first byte the reader did not consume.
        position.Offset = stream.Position();
        throw EReadError(DescribePosition(FileName, position) + ": Data after the end of the form");
    }
    return file;
}

void WriteFormFile(const std::string& FileName, const TFormObject& Root, TFormFormat Format)
{
    TMemoryStream stream;
    // WriteForm finishes before SaveToFile runs, so a writer that throws leaves the file
    // untouched.
    WriteForm(stream, Root, Format);
    stream.SaveToFile(FileName);
}

void ObjectBinaryToText(TStream& Input, TStream& Output)
{
    // The whole form model is built first, so the input is read completely before any output is
    // written.
    WriteTextForm(Output, ReadBinaryForm(Input));
}

void ObjectTextToBinary(TStream& Input, TStream& Output)
{
    WriteBinaryForm(Output, ReadTextForm(Input));
}

TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance, HINSTANCE Module)
{
    // Read as it streams: no model of the form is built on the way.
    TFileStream stream(FileName);
    // Classes are looked up through Module, and SetStreamHoldsOneForm makes the reader reject
    // trailing data, as ReadFormFile does.
    TReader reader(stream, FileName);
    reader.SetClassModule(Module);
    reader.SetStreamHoldsOneForm(true);
    // When Instance is null, the reader creates the root from the form's class name and passes
    // Application as its owner.
    return reader.ReadRootComponent(Instance, Application);
}

void WriteComponentResFile(const std::string& FileName, TComponent* Instance, TFormFormat Format)
{
    TMemoryStream stream;
    // TWriter walks the live component directly in the requested format, without building a form
    // model.
    TWriter writer(stream, Format);
    writer.WriteRootComponent(Instance);
    stream.SaveToFile(FileName);
}

} // namespace rtl
