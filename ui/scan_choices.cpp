/*
 * Saves the search dialog's ticked boxes and address range in the program's QSettings store and
 * puts them back. The dialog's constructor calls RestoreChoices once its controls exist, and its
 * finished signal calls KeepChoices. Speeds and parities are stored as lists of texts, not
 * positions, so the saved choice does not depend on the order of the boxes.
 */
#include "ui/scan_choices.h"

#include <QCheckBox>
#include <QSettings>
#include <QSpinBox>

#include "ui/scan_dialog.h"

namespace ui {
namespace {

QSettings Settings() {
    return QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane"));
}

const QString Speeds = QStringLiteral("FindDevice/Speeds");
const QString Parities = QStringLiteral("FindDevice/Parities");
const QString First = QStringLiteral("FindDevice/FirstAddress");
const QString Last = QStringLiteral("FindDevice/LastAddress");
const QString Patient = QStringLiteral("FindDevice/Patient");
const QString StopAtFirst = QStringLiteral("FindDevice/StopAtFirst");

}  // namespace

void RestoreChoices(ScanDialog* Dialog) {
    const QSettings Kept = Settings();
    // The key's presence is tested, not the list's content: with no key the constructor's ticks
    // stand, while a saved empty list unticks every speed.
    if (Kept.contains(Speeds)) {
        const QStringList Chosen = Kept.value(Speeds).toStringList();
        for (std::size_t At = 0; At < exchange::ScanSpeeds.size(); ++At) {
            Dialog->SpeedBoxes[At]->setChecked(
                Chosen.contains(QString::number(exchange::ScanSpeeds[At])));
        }
    }
    if (Kept.contains(Parities)) {
        // QSettings may hand back a list of one as a plain string; toStringList makes it a list of
        // one again.
        const QStringList Chosen = Kept.value(Parities).toStringList();
        for (std::size_t At = 0; At < exchange::ScanParities.size(); ++At) {
            Dialog->ParityBoxes[At]->setChecked(
                Chosen.contains(exchange::ParityName(exchange::ScanParities[At])));
        }
    }
    // The last first, so that a kept range narrower than the default is not clamped by it.
    Dialog->LastAddress->setValue(Kept.value(Last, Dialog->LastAddress->value()).toInt());
    Dialog->FirstAddress->setValue(Kept.value(First, Dialog->FirstAddress->value()).toInt());
    // The box's present state is the fallback, so the default is set in one place, the dialog's
    // constructor.
    Dialog->Patient->setChecked(Kept.value(Patient, Dialog->Patient->isChecked()).toBool());
    Dialog->StopAtFirst->setChecked(
        Kept.value(StopAtFirst, Dialog->StopAtFirst->isChecked()).toBool());
}

void KeepChoices(const ScanDialog& Dialog) {
    QStringList ChosenSpeeds;
    for (std::size_t At = 0; At < exchange::ScanSpeeds.size(); ++At) {
        if (Dialog.SpeedBoxes[At]->isChecked()) {
            ChosenSpeeds << QString::number(exchange::ScanSpeeds[At]);
        }
    }
    // The texts must come from ParityName here as in RestoreChoices, or a saved parity would match
    // no box.
    QStringList ChosenParities;
    for (std::size_t At = 0; At < exchange::ScanParities.size(); ++At) {
        if (Dialog.ParityBoxes[At]->isChecked()) {
            ChosenParities << exchange::ParityName(exchange::ScanParities[At]);
        }
    }
    QSettings Kept = Settings();
    Kept.setValue(Speeds, ChosenSpeeds);
    Kept.setValue(Parities, ChosenParities);
    Kept.setValue(First, Dialog.FirstAddress->value());
    Kept.setValue(Last, Dialog.LastAddress->value());
    Kept.setValue(Patient, Dialog.Patient->isChecked());
    Kept.setValue(StopAtFirst, Dialog.StopAtFirst->isChecked());
}

}  // namespace ui
