// Form files: reading and writing whole forms of either kind, converting
// between the kinds, and loading and saving live forms and data modules.
// Every file is replaced atomically: written beside the target, flushed,
// then renamed over it, so a failure leaves the old file whole.
#pragma once

#include <rtl/FormTree.h>
#include <rtl/Modules.h>
#include <rtl/Streams.h>

#include <string>
#include <string_view>

namespace rtl {

class TComponent;

// Binary when Head starts with the signature TPF0, text otherwise.
TFormFormat DetectFormFormat(std::string_view Head);

// Reads the form at Stream's position, of the kind its first bytes show;
// Format, when given, receives the kind. Throws EReadError.
TFormObject ReadForm(TStream& Stream, const std::string& SourceName = {}, TFormFormat* Format = nullptr);
void WriteForm(TStream& Stream, const TFormObject& Root, TFormFormat Format);

// A form file as read: its kind, so it can be written back as it was.
struct TFormFile {
    TFormFormat Format = TFormFormat::Binary;
    TFormObject Root;
};

// Throws EFOpenError when the file cannot be opened, EReadError (naming the
// file) when it is no form file or has data after the form.
TFormFile ReadFormFile(const std::string& FileName);
// Throws EWriteError for what the kind cannot hold, EFCreateError when the
// file cannot be written.
void WriteFormFile(const std::string& FileName, const TFormObject& Root, TFormFormat Format);
inline void WriteFormFile(const std::string& FileName, const TFormFile& Form)
{
    WriteFormFile(FileName, Form.Root, Form.Format);
}

// Converts one form from Input's position to the other kind at Output's.
// Classes and properties need not be known: every value passes through as
// stored, but for what the text cannot tell apart (see TextForm.h): an
// integer comes back in the smallest type that holds it, a string as vaString
// or vaLString, a vaUTF8String as a byte string, and a UTF-16 string none of
// whose characters lies above 255 as a byte string.
void ObjectBinaryToText(TStream& Input, TStream& Output);
void ObjectTextToBinary(TStream& Input, TStream& Output);

// Loads a form or data module from a form file of either kind. With
// Instance null the root is constructed by its registered class, owned by
// Application; otherwise Instance is filled. See TReader::ReadRootComponent.
// Components are constructed by the classes that module Module (by default
// the caller's) registered, where it registered one of that name.
TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance = nullptr,
                                 HINSTANCE Module = ModuleHInstance());
// Saves Instance with the components it writes as children.
void WriteComponentResFile(const std::string& FileName, TComponent* Instance, TFormFormat Format = TFormFormat::Binary);

} // namespace rtl
