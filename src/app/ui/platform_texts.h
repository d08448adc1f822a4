#pragma once

class QCoreApplication;

namespace y5::ui {

// The platform's own dialogs (file dialogs, print preview, the buttons of message boxes) in
// Japanese: loads Qt's Japanese translations from the Qt installation. False (the platform's
// English stays) when they are not installed.
bool LoadPlatformTranslations(QCoreApplication& app);

}  // namespace y5::ui
