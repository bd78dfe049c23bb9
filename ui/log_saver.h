#pragma once

// File > Save log…: the receive log's text exactly as it stands, written whole or not at all.

#include <QObject>
#include <QString>

#include "ui/file_dialogs.h"

class QAction;
class QMenu;
class QWidget;

namespace ui {

class MainWindow;

class LogSaver : public QObject {
    Q_OBJECT

public:
    LogSaver(QWidget* Window, MainWindow* Form);

    void AddToFileMenu(QMenu* File);
    void SetPathChooser(PathChooser Chooser) { Choose = std::move(Chooser); }

    // Tells the operator why when it fails, and returns whether it succeeded.
    bool SaveLog(const QString& Path);

    QAction* SaveLogAction = nullptr;

private:
    QWidget* Window;
    MainWindow* Form;
    PathChooser Choose = ChoosePathInDialog;
};

}  // namespace ui
