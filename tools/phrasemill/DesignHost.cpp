/*
 * While alive, the host is installed as rtl::ToolServices, and on destruction the previous
 * services are put back.
 */
#include "DesignHost.h"

#include <utility>

namespace phrasemill {

TDesignHost::TDesignHost(std::string FormFileName)
    : FFormFileName(std::move(FormFileName)), FPrevious(rtl::ToolServices)
{
    rtl::ToolServices = this;
}

TDesignHost::~TDesignHost()
{
    rtl::ToolServices = FPrevious;
}

} // namespace phrasemill
