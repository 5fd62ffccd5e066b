/*
 * Provides the application object, its executable path read from the /proc/self/exe link, a title
 * that falls back to that path's file name, and the global Application pointer, which a static
 * object creates at load and deletes at unload.
 */
#include <rtl/Application.h>

#include <rtl/SysUtils.h>

#include <unistd.h>

#include <climits>
#include <utility>

namespace rtl {

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

std::string TApplication::ExeName() const {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no zero byte and cuts a long target without saying so, so a result that
    // fills the whole buffer is taken as cut and, like an error, gives an empty name.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return std::string();
    return std::string(path, static_cast<std::size_t>(length));
}

std::string TApplication::Title() const { return FTitle.empty() ? ExtractFileName(ExeName()) : FTitle; }

TApplication* Application = nullptr;

namespace {

// Ties the application object to the load and unload of the run time.
struct TApplicationLifetime {
    TApplicationLifetime() { Application = new TApplication(nullptr); }
    // std::exchange clears the global before the delete runs, so the application's destructor
    // already sees Application as null.
    ~TApplicationLifetime() { delete std::exchange(Application, nullptr); }
    TApplicationLifetime(const TApplicationLifetime&) = delete;
    TApplicationLifetime& operator=(const TApplicationLifetime&) = delete;
};

TApplicationLifetime ApplicationLifetime;

} // namespace

} // namespace rtl
