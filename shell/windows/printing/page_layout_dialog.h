#pragma once

// "Page Layout" (LAYOUT): header and footer with their templates and
// distances, the four margins and the print font. The check boxes enable
// their template, distance and label. OK stores everything and marks the
// print options changed; Cancel keeps the settings as they were, except
// the print font: a font chosen through "Select print font..." takes
// effect at once.

#include "shell/windows/resource_dialog.h"

namespace shell {

class PageLayoutDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit PageLayoutDialog(QWidget* parent = nullptr);

    // The face name as the screen shows the print font, at most 30
    // characters; "??" without a screen.
    static QString ScreenFaceName();

private:
    void chooseFont();
    void updateEnabling();
    void storeSettings();
};

}  // namespace shell
