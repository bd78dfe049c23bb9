#pragma once

// The traffic's place in the menus: View > Traffic opens its window, File > Save traffic…
// writes what the window shows, as text or as a capture. The window that holds the menus wires
// them in with AddToViewMenu and AddToFileMenu; a capture that fails while the program runs is
// reported through the same presenter as every other message.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace traffic {

class TrafficLog;
class TrafficWindow;

// Shows one modal message; returns when the operator has closed it.
using MessagePresenter =
    std::function<void(QWidget* Parent, const QString& Title, const QString& Text)>;

enum class SaveFormat { Text, Capture };
struct SaveChoice {
    QString Path;  // empty when the operator cancelled
    SaveFormat Format = SaveFormat::Text;
};
// The window's file dialogs are the window's (ui/file_dialogs): it hands its chooser over.
using SaveChooser = std::function<SaveChoice(QWidget* Parent)>;
// Asked when "Save traffic…" finds the window showing only the exchanges that were not good
// (`ShownRows` of the `KeptRows` kept): true saves every row kept, false the rows shown, nothing
// saves nothing.
using FilterQuestion =
    std::function<std::optional<bool>(QWidget* Parent, qsizetype ShownRows, qsizetype KeptRows)>;
std::optional<bool> AskWhichRowsInABox(QWidget* Parent, qsizetype ShownRows, qsizetype KeptRows);

class TrafficActions : public QObject {
    Q_OBJECT

public:
    TrafficActions(TrafficLog* Log, QWidget* Window, MessagePresenter Present);
    ~TrafficActions() override;

    void AddToViewMenu(QMenu* View);
    void AddToFileMenu(QMenu* File);
    void SetSaveChooser(SaveChooser Chooser) { Choose = std::move(Chooser); }
    void SetFilterQuestion(FilterQuestion Question) { Ask = std::move(Question); }

    TrafficWindow* ShowTraffic();
    TrafficWindow* Window() const { return Shown.get(); }

    // Writes what the traffic window shows (all of the traffic kept while it is closed, or with
    // `AllRows`). The new file takes an old one's place only once it is whole; on failure the
    // operator is told why. Returns whether it was saved.
    bool SaveTraffic(const QString& Path, SaveFormat Format, bool AllRows = false);

    QAction* ShowAction = nullptr;
    QAction* SaveAction = nullptr;

private:
    TrafficLog* Log;
    QWidget* Main;
    MessagePresenter Present;
    SaveChooser Choose = [](QWidget*) { return SaveChoice{}; };
    FilterQuestion Ask = AskWhichRowsInABox;
    std::unique_ptr<TrafficWindow> Shown;
};

}  // namespace traffic
