#include <rtl/ToolServices.h>

namespace rtl {

TIToolServices* ToolServices = nullptr;

} // namespace rtl
