#pragma once

// The traffic window: a window of its own beside the form, one row per frame that crossed the
// line, oldest at the top. It follows the end only while scrolled to the bottom, as the form's
// log does; it can be paused, filtered to the exchanges that were not good, switched to decimal
// bytes, and its selected rows copied. While it is closed its table follows nothing.

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace traffic {

class TrafficLog;
class TrafficModel;

class TrafficWindow : public QWidget {
    Q_OBJECT

public:
    explicit TrafficWindow(TrafficLog* Log, QWidget* Parent = nullptr);
    ~TrafficWindow() override;

    TrafficModel* Model() const { return Rows; }
    QTableView* Table() const { return View; }
    // A button for "Save traffic…", whose action lives with the menus.
    void SetSaveAction(QAction* Save);
    // Where it opens the first time: centred on the screen of `Near`, within its free area.
    void SetOpensNear(QWidget* Near) { OpensNear = Near; }

    // The selected rows as text, on the clipboard.
    void CopySelection();
    bool AtBottom() const;

    QPushButton* PauseButton;
    QCheckBox* NotGoodBox;
    QCheckBox* DecimalBox;
    QPushButton* CopyButton;
    QToolButton* SaveButton;
    QLabel* Counts;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void UpdateCounts();
    void PlaceOnScreen();

    TrafficLog* Log;
    TrafficModel* Rows;
    QTableView* View;
    QWidget* OpensNear = nullptr;
    bool Placed = false;
    bool Following = true;
    bool FollowingBeforeRemoval = true;
    int Removing = 0;
};

}  // namespace traffic
