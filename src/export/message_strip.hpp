#pragma once
// The messageStrip of the button band, where the exports tell how they went.

#include "layout.hpp"
#include "platform/cp437.hpp"
#include "program.hpp"

#include <string_view>

namespace mv {

constexpr std::string_view kNothingToExport = "Keine exportierbaren Daten an dieser Stelle...";
constexpr std::string_view kPleaseWait = "Bitte warten...";
constexpr std::string_view kExportFailed = "Export auf schreibgeschütze Datenträger nicht möglich!"_cp437;

// Whether an export tells its outcome in the strip too, or by the tones alone (the picture view).
enum class Messages : uint8_t { Hidden, Shown };

constexpr int kSuccessTone_hz = 900, kSuccessTone_ticks = 1;

// Enables bit planes 0 and 1 alone and clears the strip in them; planes 2 and 3 keep their bits.
void ClearMessageStrip(Program& p);
// Clears the strip in the planes selected now.
void EraseMessageStrip(Program& p);
// Draws at the strip's row through the current plane mask.
void DrawMessage(Program& p, int column, std::string_view text);
// Draws centred on byte column 40: at 40 - (length \ 2).
void DrawCentredMessage(Program& p, std::string_view text);
// "<what> wurde als NAME gespeichert..."
std::string SavedMessage(std::string_view what, std::string_view fileName);
// The failure message at column 17 when asked for, then the failure tone.
void ReportExportFailure(Program& p, Messages messages);

} // namespace mv
