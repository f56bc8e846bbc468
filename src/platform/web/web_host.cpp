/*
 * Connects the program to a browser page through small JavaScript bridges to the page's
 * moltivanPage object. Start prepares the machine and asks the page how it wants its frames. From
 * then on the waiting calls show the screen through Present, take queued page events through Pump
 * and give the browser its turn through Wait. Present compares the mode, the generation counters
 * and the pointer's look with what was shown last, so a call without a change returns at once. A
 * frame travels as RGBA pixels or as colour indices with 16 colours, together with one flag byte
 * per row.
 */
#include "platform/web/web_host.hpp"

#include "platform/colour.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine_start.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/pixel_rows.hpp"
#include "platform/render.hpp"
#include "platform/vga.hpp"
#include "platform/web/web_keys.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

namespace mv {

namespace {

// An idle poll sleeps until the next page event, or at most this long.
constexpr double kIdleWait_ms = 250;
// A loop that polls without waiting (for a key or the clock) still gives the page its turn this often.
constexpr double kBusyYield_ms = 10;

// The page's events, as handed over by moltivanPage.nextEvent.
enum EventKind : int { kNoEvent = 0, kKey = 1, kMove = 2, kDown = 3, kUp = 4, kRestart = 5, kBlur = 6 };

// clang-format off
EM_JS(double, mv_wall_seconds, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
// HEAP32 counts in 4-byte words, hence the byte address shifted by 2. Three ints are written, so
// values needs room for three; the text is cut to size bytes, its final zero included. With no
// event waiting, neither buffer is touched.
EM_JS(int, mv_next_event, (int* values, char* text, int size), {
    const e = moltivanPage.nextEvent();
    if (!e) return 0;
    HEAP32[values >> 2] = e.a | 0;
    HEAP32[(values >> 2) + 1] = e.b | 0;
    HEAP32[(values >> 2) + 2] = e.c | 0;
    stringToUTF8(e.text || "", text, size);
    return e.kind;
});
// The one bridge that suspends the C++ code until a promise settles; the page's handlers run in
// the meantime.
EM_ASYNC_JS(void, mv_wait_event, (double ms), {
    await moltivanPage.waitEvent(ms);
});
// The page receives views of the program's memory, not copies, and later frames overwrite the same
// buffers.
EM_JS(void, mv_present, (const uint32_t* pixels, const uint8_t* rows, int width, int height), {
    moltivanPage.present(HEAPU8.subarray(pixels, pixels + width * height * 4), HEAPU8.subarray(rows, rows + height),
                         width, height);
});
EM_JS(void, mv_tone, (int hz, int ticks, double seconds), {
    moltivanPage.tone(hz, ticks, seconds);
});
EM_JS(void, mv_mode, (int graphics), {
    moltivanPage.mode(graphics);
});
EM_JS(void, mv_download, (const char* path, const char* name), {
    moltivanPage.download(UTF8ToString(path), UTF8ToString(name));
});
EM_JS(int, mv_command_tail, (char* text, int size), {
    stringToUTF8(moltivanPage.commandTail(), text, size);
    return 0;
});
// The page presents pixels (0) or colour indices and the 16 colours (1).
EM_JS(int, mv_present_kind, (), {
    return moltivanPage.presentKind();
});
EM_JS(void, mv_present_indices, (const uint8_t* indices, const uint8_t* rows, const uint8_t* colours, int width, int height), {
    moltivanPage.presentIndices(HEAPU8.subarray(indices, indices + width * height), HEAPU8.subarray(rows, rows + height),
                                HEAPU8.subarray(colours, colours + 48), width, height);
});
EM_JS(int, mv_whole_frames, (), {
    return moltivanPage.wholeFrames ? 1 : 0;
});
EM_JS(void, mv_ended, (int why), {
    moltivanPage.ended(why);
});
EM_JS(void, mv_archive_note, (const char* text), {
    moltivanPage.archiveNote(UTF8ToString(text));
});
// clang-format on

// The colour registers as the canvas's bytes R, G, B, A.
PixelTable CanvasPixelTable(const Vga& vga) {
    std::array<uint32_t, 16> rgba = ArgbColours(vga);
    // Swaps red and blue and keeps alpha and green: 0xFF112233 becomes 0xFF332211, which
    // little-endian memory holds as the bytes 11 22 33 FF.
    for (uint32_t& p : rgba) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    return MakePixelTable(rgba, 4);
}

// Browsers number the buttons left 0, middle 1, right 2, while the bits here are left 1, right 2,
// middle 4. Any other button gives 0, which is no bit.
uint16_t ButtonBit(int browserButton) {
    switch (browserButton) {
    case 0: return 1;
    case 2: return 2;
    case 1: return 4;
    default: return 0;
    }
}

} // namespace

void WebHost::ArchiveNote(const std::string& text) {
    mv_archive_note(text.c_str());
}

void WebHost::Start(Machine& m) {
    m.host = this;
    char tail[256] = {};
    mv_command_tail(tail, sizeof tail);
    PrepareMachine(m, {tail, kWebDirectory, HasCoprocessor(), ClockSeed()});
    // The clock, the page's mode and the first frame all read m.vga, so they follow
    // PrepareMachine.
    RestartRetraceClock(retrace_, m.vga.mode, emscripten_get_now() / 1000);
    shownLook_ = {};
    wholeFrames_ = mv_whole_frames() != 0;
    indexed_ = mv_present_kind() == 1;
    mv_mode(m.vga.mode == DisplayMode::Graphics);
    Present(m);
}

// The last frame goes out before the page hears of the end.
void WebHost::Finish(Machine& m, ProgramEnd::Why why) {
    Present(m);
    mv_ended(static_cast<int>(why));
}

// Throws away whatever is queued up to the restart event. The minute's limit on the wait only
// leads to another look at the queue.
void WebHost::WaitForRestart() {
    int values[4];
    char text[64];
    for (;;) {
        int kind;
        while ((kind = mv_next_event(values, text, sizeof text)) != kNoEvent)
            if (kind == kRestart) return;
        mv_wait_event(60000);
    }
}

void WebHost::Present(Machine& m) {
    // Text mode uses an empty look, so pointer movement there causes no redraw.
    const PointerLook look = m.vga.mode == DisplayMode::Graphics ? LookOf(m.mouse) : PointerLook{};
    if (m.vga.mode == shownMode_ && m.vga.generation == shownVga_ && m.console.generation == shownConsole_ &&
        look == shownLook_)
        return;
    const bool graphics = m.vga.mode == DisplayMode::Graphics;
    // Graphics frames carry only the rows that changed: those written or recoloured, and those the
    // pointer covered or covers now. The console is drawn whole.
    std::bitset<kScreenHeight> rows;
    // Branches off before TakeChangedRows below, because that call starts a new round and
    // PresentIndices still needs vga.changedRows.
    if (graphics && indexed_) {
        PresentIndices(m, look);
        return;
    }
    if (graphics) {
        rows = TakeChangedRows(m.vga);
        if (shownMode_ != DisplayMode::Graphics || wholeFrames_) rows.set();
        if (!tableMade_ || !(m.vga.dac == shownColours_)) {
            // A colour the pointer shows may have changed without any row of the screen holding it.
            AddPointerRows(rows, look);
            table_ = CanvasPixelTable(m.vga);
            shownColours_ = m.vga.dac;
            tableMade_ = true;
        }
        // Has to run while shownLook_ still holds the old look: rows the pointer left are redrawn
        // without it, rows it entered with it.
        if (!(look == shownLook_)) AddPointerRows(rows, shownLook_), AddPointerRows(rows, look);
    }
    // Recorded before the early return below, so that a change touching no row, such as console
    // output during graphics, is not examined again at the next call.
    shownMode_ = m.vga.mode;
    shownVga_ = m.vga.generation;
    shownConsole_ = m.console.generation;
    shownLook_ = look;
    const int height = graphics ? kScreenHeight : kConsolePixelHeight;
    if (graphics) {
        if (rows.none()) return;
        for (int y = 0; y < kScreenHeight; ++y) {
            // A row flagged 0 keeps its earlier pixels in rgba_.
            sentRows_[static_cast<size_t>(y)] = rows.test(static_cast<size_t>(y)) ? 1 : 0;
            if (!rows.test(static_cast<size_t>(y))) continue;
            const uint8_t* indices = m.vga.indices.data() + y * kScreenWidth;
            auto* out = reinterpret_cast<uint8_t*>(rgba_.data() + y * kScreenWidth);
            IndicesToPixels(indices, kScreenWidth, table_, out);
            // The pointer is drawn into the output row; the index mirror stays without it.
            DrawPointerRow(m.mouse, y, indices, table_, out);
        }
    } else {
        RenderConsole(m, rgba_.data());
        // 0xFFRRGGBB becomes the canvas's bytes R, G, B, A.
        for (size_t i = 0, n = static_cast<size_t>(kScreenWidth * height); i < n; ++i) {
            const uint32_t p = rgba_[i];
            rgba_[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
        // Both buffers are sized for kScreenHeight rows, so kConsolePixelHeight must not exceed
        // it.
        sentRows_.fill(1);
    }
    mv_present(rgba_.data(), sentRows_.data(), kScreenWidth, height);
}

void WebHost::PresentIndices(Machine& m, const PointerLook& look) {
    // A register change needs no row: the page recolours through the colours it is given.
    std::bitset<kScreenHeight> rows = m.vga.changedRows;
    // Called to bring the index mirror up to date. Its result is dropped because it also names
    // rows that were merely recoloured; the written rows had to be copied before the call began a
    // new round.
    TakeChangedRows(m.vga);
    if (shownMode_ != DisplayMode::Graphics || wholeFrames_) rows.set();
    if (!(look == shownLook_)) AddPointerRows(rows, shownLook_), AddPointerRows(rows, look);
    shownMode_ = m.vga.mode;
    shownVga_ = m.vga.generation;
    shownConsole_ = m.console.generation;
    shownLook_ = look;
    // One byte a pixel, each index its own value: the pointer is composed as on the pixels.
    static const PixelTable kIndexTable = [] {
        std::array<uint32_t, 16> same{};
        for (uint32_t i = 0; i < 16; ++i) same[i] = i;
        return MakePixelTable(same, 1);
    }();
    for (int y = 0; y < kScreenHeight; ++y) {
        sentRows_[static_cast<size_t>(y)] = rows.test(static_cast<size_t>(y)) ? 1 : 0;
        if (!rows.test(static_cast<size_t>(y))) continue;
        const uint8_t* indices = m.vga.indices.data() + y * kScreenWidth;
        uint8_t* out = indexRows_.data() + y * kScreenWidth;
        std::memcpy(out, indices, kScreenWidth);
        DrawPointerRow(m.mouse, y, indices, kIndexTable, out);
    }
    // Register i fills bytes 3i to 3i + 2, so register 5 takes 15 to 17. There is no early return
    // for an empty row set here, since a register change alone must still reach the page.
    std::array<uint8_t, 48> colours{};
    for (size_t i = 0; i < 16; ++i) {
        const Rgb c = m.vga.dac[i];
        colours[3 * i] = Scale6To8(c.r);
        colours[3 * i + 1] = Scale6To8(c.g);
        colours[3 * i + 2] = Scale6To8(c.b);
    }
    mv_present_indices(indexRows_.data(), sentRows_.data(), colours.data(), kScreenWidth, kScreenHeight);
}

void WebHost::Pump(Machine& m) {
    int values[4];
    char text[64];
    for (;;) {
        const int kind = mv_next_event(values, text, sizeof text);
        if (kind == kNoEvent) return;
        switch (kind) {
        case kKey: {
            // For a key, values[0] holds flags: 1 Shift, 2 Control, 4 Alt, 8 repeat. The text "a"
            // with flags 2 therefore becomes the byte 1.
            const std::string key =
                KeyOfBrowserKey({text, (values[0] & 1) != 0, (values[0] & 2) != 0, (values[0] & 4) != 0});
            // A key the browser repeats while it is held down.
            if (!key.empty() && (values[0] & 8) != 0)
                PushRepeatedKey(m, key);
            else if (!key.empty())
                PushKey(m, key);
            break;
        }
        case kMove:
        case kDown:
        case kUp:
            // The position is applied before the button, so a press counts where it happened.
            if (m.vga.mode == DisplayMode::Graphics) MouseMoveTo(m.mouse, values[0], values[1]);
            if (kind == kDown) MousePress(m.mouse, ButtonBit(values[2]));
            if (kind == kUp) MouseRelease(m.mouse, ButtonBit(values[2]));
            break;
        // A button released while the page lacks the focus might not be reported, so none is left
        // held.
        case kBlur: MouseDropButtons(m.mouse); break;
        case kRestart: EndProgram(ProgramEnd::Why::Interrupted);
        default: break;
        }
    }
}

void WebHost::Wait(double ms) {
    mv_wait_event(ms);
    // Taken after the wait, so the busy interval counts from the moment the program resumes.
    lastYield_ms = emscripten_get_now();
}

// With the last yield at 1000 ms, a call at 1006 returns at once, and one at 1010 shows the screen
// and yields.
void WebHost::YieldWhenBusy(Machine& m) {
    if (emscripten_get_now() - lastYield_ms < kBusyYield_ms) return;
    Present(m);
    Wait(0);
}

// An event ends a Wait early, so the remaining time is worked out anew each round. A deadline
// already past still pumps once.
void WebHost::WaitUntil(Machine& m, double until_ms) {
    for (;;) {
        Pump(m);
        const double left = until_ms - emscripten_get_now();
        if (left <= 0) return;
        Wait(left);
    }
}

// A program spinning on the clock yields here too. The result is seconds since local midnight:
// 01:02:03.5 gives 3723.5.
double WebHost::WallSeconds(Machine& m) {
    YieldWhenBusy(m);
    return mv_wall_seconds();
}

void WebHost::PollInput(Machine& m) {
    Present(m);
    if (InInputWait(m))
        Wait(kIdleWait_ms);
    else
        YieldWhenBusy(m);
    // Pumping last delivers the event that ended the wait within the same call.
    Pump(m);
}

void WebHost::WaitRetrace(Machine& m) {
    Present(m);
    Pump(m);
    // The retrace clock counts in seconds, the waits in milliseconds.
    WaitUntil(m, NextRetraceDue(retrace_, emscripten_get_now() / 1000).due_s * 1000);
}

void WebHost::Pause(Machine& m, double pause_s) {
    Present(m);
    WaitUntil(m, emscripten_get_now() + pause_s * 1000);
}

// The page plays the sound by itself; hold_s alone decides how long the program is held, and may
// differ from sound_s.
void WebHost::Tone(Machine& m, int tone_hz, int ticks, double sound_s, double hold_s) {
    Present(m);
    mv_tone(tone_hz, ticks, sound_s);
    WaitUntil(m, emscripten_get_now() + hold_s * 1000);
}

void WebHost::ModeChanged(Machine& m) {
    RestartRetraceClock(retrace_, m.vga.mode, emscripten_get_now() / 1000);
    const bool graphics = m.vga.mode == DisplayMode::Graphics;
    if (graphics) MouseDropButtons(m.mouse);
    // The page learns the mode before the first frame in it arrives.
    mv_mode(graphics);
    Present(m);
}

void WebHost::FileWritten(Machine&, const std::string& name, int64_t) {
    mv_download((std::string(kWebDirectory) + "/" + name).c_str(), name.c_str());
}

} // namespace mv
