#include <rtl/SysUtils.h>

#include <cerrno>
#include <string.h>

namespace rtl {

namespace {

// GNU strerror_r returns the text, which need not be in the buffer; the XSI
// version fills the buffer and returns 0. Whichever the C library declares
// picks its overload.
[[maybe_unused]] std::string ErrorResult(const char* Text, const char*, int)
{
    return Text;
}
[[maybe_unused]] std::string ErrorResult(int Result, const char* Buffer, int ErrorCode)
{
    return Result == 0 ? std::string(Buffer) : "error " + std::to_string(ErrorCode);
}

} // namespace

std::string SysErrorMessage(int ErrorCode)
{
    char buffer[256] = "";
    return ErrorResult(::strerror_r(ErrorCode, buffer, sizeof buffer), buffer, ErrorCode);
}

int GetLastOSError()
{
    return errno;
}

} // namespace rtl
