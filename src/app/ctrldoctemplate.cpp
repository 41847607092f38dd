/*
 * Builds a window template around a menu held by shared pointer, so that destroying the template
 * gives up only its own reference.
 */
#include "app/ctrldoctemplate.h"

CControlsDocTemplate::CControlsDocTemplate(std::shared_ptr<platform::CMenu> menu, int resourceId,
                                           std::string docStrings, Classes classes)
    : platform::CMultiDocTemplate(resourceId, std::move(docStrings), std::move(classes)) {
    m_hMenuShared = std::move(menu);
}

CControlsDocTemplate::~CControlsDocTemplate() {
    // The shared menu belongs to the application.
    m_hMenuShared.reset();
}
