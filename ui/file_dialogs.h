#pragma once

// The tool's own file dialogs: where a log, a recording or a chart image goes, and for a
// recording whether it goes on in new files by day, by hour or by size.
//
// The desktop's native dialog is used where the platform has one. Qt's own widget dialog, used
// everywhere else (a bare X session, Wayland without a portal), asks an icon provider for each
// file's type, and Qt's provider reads the start of a file to tell its type when the name does
// not: in /proc that is /proc/kmsg, whose read waits for the next kernel message, and the window
// freezes with polling stopped. The dialogs here get a provider that goes by the name alone.

#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "recorder/rotation.h"
#include "traffic/traffic_actions.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace ui {

// Asks the operator for a file to write; returns an empty path when they cancel.
enum class PathPurpose { SaveLog, Record, ExportImage, SaveTraffic, SaveReport };
using PathChooser = std::function<QString(QWidget* Parent, PathPurpose Purpose)>;
QString ChoosePathInDialog(QWidget* Parent, PathPurpose Purpose);

// Save traffic…: the path, and text or a capture as the filter chosen (or the name) says.
traffic::SaveChoice ChooseTrafficSaveInDialog(QWidget* Parent);

// The dialog ChoosePathInDialog shows, not yet shown; for tests that type into it.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* Parent, PathPurpose Purpose);

// Icons and type names from what a file is and what it is called, never from what it holds: no
// file is opened, so no special file can block the dialog.
class QuietIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& Info) const override;
    QString type(const QFileInfo& Info) const override;
};

// Asks, after the file is chosen, whether the recording goes on in new files. Nothing when the
// operator cancels.
using RotationChooser =
    std::function<std::optional<recorder::Rotation>(QWidget* Parent, const QString& Path)>;
std::optional<recorder::Rotation> ChooseRotationInDialog(QWidget* Parent, const QString& Path);

class RotationDialog : public QDialog {
    Q_OBJECT

public:
    // `Path` is the file chosen: the dialog shows the names the files will have.
    explicit RotationDialog(const QString& Path, QWidget* Parent = nullptr);

    recorder::Rotation Chosen() const;

    QComboBox* When;
    QSpinBox* Megabytes;
    QLabel* Names;
    QDialogButtonBox* Buttons;

private:
    void ShowNames();

    QString Given;
};

}  // namespace ui
