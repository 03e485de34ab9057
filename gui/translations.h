// Qt's own texts (file dialogs, message-box buttons, context menus) in
// Japanese, the language of every window of the program.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace tw::gui {

// Installs qtbase_ja.qm on `app`: first from a "translations" folder beside the
// executable (the Windows release ships it there), then from Qt's own
// translations folder. Returns the file loaded, or an empty text when none was found.
QString LoadQtTranslation(QCoreApplication& app);

}  // namespace tw::gui
