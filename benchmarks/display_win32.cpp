// The readings box of the Windows build, in-process under wine: seven
// insertions at the top through the component library, against the EDIT
// control's own cost of the same insertion (EM_SETSEL(0, 0) and
// EM_REPLACESEL into a bare EDIT of the same size and styles that holds the
// same text, its limit raised).
#include <cstdio>
#include <string>

#include "app/kvr507readingsu1.h"
#include "display_bench.h"
#include "ui/application.h"
#include "ui/win32/memo.h"
#include "ui/win32/unicode.h"
#include "ui/win32/windows_api.h"

namespace {

void Settle() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// A bare EDIT beside ours, running the same batch.
class Floor {
 public:
  explicit Floor(HWND shape) {
    RECT place{};
    ::GetWindowRect(shape, &place);
    window_ = ::CreateWindowExW(0, L"STATIC", L"floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 421, 440,
                                503, 288, nullptr, nullptr, nullptr, nullptr);
    edit_ = ::CreateWindowExW(static_cast<DWORD>(::GetWindowLongPtrW(shape, GWL_EXSTYLE)), L"EDIT",
                              L"", static_cast<DWORD>(::GetWindowLongPtrW(shape, GWL_STYLE)), 24,
                              16, place.right - place.left, place.bottom - place.top, window_,
                              nullptr, nullptr, nullptr);
    ::SendMessageW(edit_, WM_SETFONT, ::SendMessageW(shape, WM_GETFONT, 0, 0), FALSE);
    ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    Settle();
  }

  void Restart() {
    ::SetWindowTextW(edit_, L"---\r\nreading of the data.\r\nThis memo lets us see the");
    Settle();
  }

  double Ms(const std::string& line) {
    const std::wstring text = ui::win32::Widen(line) + L"\r\n";
    return display_bench::TimeMs(
        [&] {
          ::SendMessageW(edit_, EM_SETSEL, 0, 0);
          ::SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        },
        Settle);
  }

 private:
  HWND window_;
  HWND edit_;
};

}  // namespace

int main() {
  ui::Application.Initialize();
  ui::Application.CreateForm(KVR507ReadingsF1);
  KVR507ReadingsF1->Show();
  Settle();
  ui::TMemoLines& lines = KVR507ReadingsF1->meTmpDisplayFileRead->Lines;
  const HWND ours =
      ::FindWindowExW(::FindWindowW(nullptr, L"KVR507ReadingsF1"), nullptr, L"EDIT", nullptr);
  Floor floor(ours);

  const display_bench::Backend backend{
      .name = "win32",
      .restart =
          [&] {
            display_bench::Restart(lines);
            floor.Restart();
          },
      .insert = [&](const std::string& line) { lines.Insert(0, line); },
      .floorMs = [&](const std::string& line, int) { return floor.Ms(line); },
      .settle = Settle,
  };
  // Wine's own EDIT takes most of a second for one unbroken 10 KB line, and
  // more than ten times as long for ten times the line: 10 KB is the longest.
  const auto results = display_bench::Run(backend, {{"1 KB", 1'000, 3}, {"10 KB", 10'000, 1}});
  std::printf(
      "display/win32 insert/floor ratio at 10 KB: %.2f (spaced %.2f, unbroken %.2f, 3-byte "
      "%.2f)\n",
      display_bench::Worst(results, 10'000,
                           [](const display_bench::Result& r) { return r.Ratio(); }),
      results.at({10'000, display_bench::Kind::Spaced}).Ratio(),
      results.at({10'000, display_bench::Kind::Unbroken}).Ratio(),
      results.at({10'000, display_bench::Kind::ThreeByte}).Ratio());
  display_bench::WorstTick(backend, ui::win32::Memo::kLayoutLimit);
  return 0;
}
