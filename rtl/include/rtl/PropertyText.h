// A published property's value as one line of text, for every kind of
// property: what a property inspector shows in its value column and how a
// typed value gets back into the component. One place instead of a switch
// per client.
//
//   Integer, Int64   decimal ("-12"); reading also takes $hex
//   Enumeration      the value's name ("taCenter", "True")
//   Set              the element names in brackets ("[fsBold,fsItalic]", "[]")
//   String           the text itself
//   Float            the shortest text that reads back to the same double
//   Method           the name of the root's method ("" when unset)
//   Class            a component reference: the component's name, or
//                    "Form2.Button1" for one owned by another root; ""
//                    when unset. Other classes (string lists, collections)
//                    show "(TStrings)" and cannot be set from text.
#pragma once

#include <rtl/SysUtils.h>

#include <string>
#include <string_view>

namespace rtl {

class TComponent;
class TObject;
struct TPropInfo;

// A value that does not fit the property ("'abc' is not a valid value for
// property Tag: ..."), or a property that takes no text.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

// The value of Property of Instance as text; throws EPropertyError for a
// property that cannot be read.
std::string GetPropAsText(const TObject& Instance, const TPropInfo& Property);

// Sets Property of Instance from Text. Events and component references are
// looked up in Root (the form's root component): an event takes a method
// Root publishes (an unknown name is refused, since the inspector offers
// only published methods), a reference a component Root owns or, with a
// dotted name, one owned by another root that Application owns. Throws
// EPropertyError naming the property and the text; the property then keeps
// its value.
void SetPropAsText(TObject& Instance, const TPropInfo& Property, std::string_view Text, const TComponent* Root);

} // namespace rtl
