#pragma once

// Where the tool's file dialogs start and what name they offer: the folder the last file of the
// same kind went to, else the user's documents folder (not the last folder browsed for a
// device, which Qt's dialogs would otherwise share); a name with the day's date and the kind's
// extension, which is added when the operator leaves it out.

#include <QDate>
#include <QString>

namespace ui {

enum class PathPurpose;

// "txt", "csv", "png"; Save traffic's text.
QString FileExtension(PathPurpose Purpose);
// "ardelvane-readings-2027-01-03.csv".
QString SuggestedFileName(PathPurpose Purpose, const QDate& Day);
QString StartFolder(PathPurpose Purpose);
// Remembers the folder of a file just chosen, for the next dialog of its kind.
void KeepFolder(PathPurpose Purpose, const QString& ChosenPath);
// The path with `.Extension` added when its file name has no extension of its own.
QString WithExtension(const QString& Path, const QString& Extension);

}  // namespace ui
