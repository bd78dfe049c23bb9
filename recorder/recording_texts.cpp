/*
 * Turns a refusal or a notice from the recorder into one translated sentence for the operator.
 * Each function switches on the kind it is given, picks a wording and fills in the file name with
 * whatever else that kind carries. Nothing is kept between calls.
 */
#include "recorder/recording_texts.h"

#include <QCoreApplication>

namespace recorder {
namespace {

struct Wording {
    Q_DECLARE_TR_FUNCTIONS(recorder::Wording)
};

}  // namespace

QString DescribeRefusal(const Failure& Refused) {
    switch (Refused.What) {
        case Failure::Kind::NotARegularFile:
            // Both values go in with one arg call, so a "%2" inside the file name stays as it is.
            return Wording::tr(
                       "Recording cannot start: %1 is %2, not a regular file. A recording "
                       "is written to a regular file only; choose another.")
                .arg(Refused.File, files::KindText(Refused.Node));
        case Failure::Kind::HeldByAnother:
            // The three checks on the holder run in this order because the later ones read through
            // it: no holder means this very program has the file.
            if (!Refused.Holder) {
                return Wording::tr(
                           "Recording cannot start: %1 is being recorded already, by this "
                           "program.")
                    .arg(Refused.File);
            }
            // Without a positive PID there is no process to point to, so the sentence names none.
            if (Refused.Holder->Pid <= 0) {
                return Wording::tr("Recording cannot start: %1 is locked by another program.")
                    .arg(Refused.File);
            }
            // The same program name with a PID is a second instance, hence "another".
            if (Refused.Holder->Program == files::OwnProgramName()) {
                return Wording::tr(
                           "Recording cannot start: %1 is being recorded by another %2, PID %3.")
                    .arg(Refused.File, Refused.Holder->Program)
                    .arg(Refused.Holder->Pid);
            }
            return Wording::tr("Recording cannot start: %1 is locked by %2, PID %3.")
                .arg(Refused.File, Refused.Holder->Program.isEmpty()
                                       ? Wording::tr("another program")
                                       : Refused.Holder->Program)
                .arg(Refused.Holder->Pid);
        // These kinds share the general sentence below, where Reason carries the detail.
        case Failure::Kind::CannotOpen:
        case Failure::Kind::NotARecording:
        case Failure::Kind::WriteFailed:
        case Failure::Kind::FileGone:
            break;
    }
    return Wording::tr("Recording cannot start: %1 cannot be written (%2).")
        .arg(Refused.File, Refused.Reason);
}

QString DescribeNotice(const Notice& Told) {
    switch (Told.What) {
        case Notice::Kind::CutShort:
            if (Told.HeaderAgain) {
                return Wording::tr(
                           "%1 was emptied or cut short by another program while it was being "
                           "recorded. The header was written again before the next row; "
                           "recording goes on.")
                    .arg(Told.File);
            }
            return Wording::tr(
                       "%1 was cut short by another program while it was being recorded. The "
                       "next row starts on a line of its own; recording goes on.")
                .arg(Told.File);
        case Notice::Kind::NextFile:
            return Wording::tr("Recording goes on in %1.").arg(Told.File);
    }
    // A kind without a case above gives an empty text.
    return {};
}

}  // namespace recorder
