// Text crosses to Qt as UTF-8, reading a byte that is not part of well-formed UTF-8 as the
// Windows-1252 character it was (the rule of every other conversion), so names from older files
// show as they were typed. Numbers shown and read by the user interface never follow the desktop's
// locale: they are the program's own C-locale text.
#pragma once

#include "platform/base/CString.h"

#include <QString>

namespace vell {

QString ToQString(const CString& text);
QString ToQString(const char* text);
CString FromQString(const QString& text);

// Qt sets the process locale from the desktop when it starts; the numbers the program writes and
// reads (atof, atol, printf) must stay in the C locale whatever the desktop says. Called after the
// application object is made.
void KeepNumbersInCLocale();

} // namespace vell
