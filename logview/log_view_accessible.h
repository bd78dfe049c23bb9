#pragma once

namespace logview {

// Screen readers and other accessibility clients read the receive log as the text box it is:
// its text, its caret and its selection. Installs the interface for LogView once per process.
void InstallLogViewAccessibility();

}  // namespace logview
