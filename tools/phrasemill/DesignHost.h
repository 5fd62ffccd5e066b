// The tool as a designer host: while one lives, translators know that a form
// file is being edited, not run. They leave the program's string loads alone,
// and GetAppDir, the directory for properties files named without one, is
// the form file's directory: where the program that loads the form finds
// the files shipped beside it.
#pragma once

#include <rtl/ToolServices.h>

#include <string>

namespace phrasemill {

class TDesignHost : public rtl::TIToolServices {
public:
    // Sets rtl::ToolServices to this host until destruction.
    explicit TDesignHost(std::string FormFileName);
    ~TDesignHost() override;
    TDesignHost(const TDesignHost&) = delete;
    TDesignHost& operator=(const TDesignHost&) = delete;

    // The form file stands in for the project file.
    std::string GetProjectName() override { return FFormFileName; }

private:
    std::string FFormFileName;
    rtl::TIToolServices* FPrevious;
};

} // namespace phrasemill
