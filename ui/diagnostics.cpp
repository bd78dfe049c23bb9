#include "ui/diagnostics.h"

namespace ui {

// Qt's default message pattern puts the category before the text: "ardelvane: ...".
Q_LOGGING_CATEGORY(Diagnostics, "ardelvane")

}  // namespace ui
