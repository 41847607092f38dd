#pragma once
// A window template that shows a menu it is given (the application's shared
// menu) instead of one of its own, and never destroys that menu.
#include <memory>
#include <string>

#include "platform/shell/docview.h"

class CControlsDocTemplate : public platform::CMultiDocTemplate {
public:
    CControlsDocTemplate(std::shared_ptr<platform::CMenu> menu, int resourceId,
                         std::string docStrings, Classes classes);
    ~CControlsDocTemplate() override;
};
