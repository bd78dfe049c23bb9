#pragma once

// What Find device… was last asked to try, kept between openings and runs in the program's
// settings: the speeds, the parities, the addresses, patience, and whether to stop at the first
// device. The port is not kept: the dialog starts with the form's.

namespace ui {

class ScanDialog;

void RestoreChoices(ScanDialog* Dialog);
void KeepChoices(const ScanDialog& Dialog);

}  // namespace ui
