// trovex-update.exe end to end under Wine, on the demo bus that trovex-sim serves as a COM port
// (with_simulated_port.sh): this program starts the window, finds it by its caption and its
// controls by their IDs, types and clicks through their messages, and reads what they show.
// Usage: trovex_win32_window_e2e TROVEX_UPDATE_EXE [GTEST OPTIONS]
#include "app/win32/control_ids.h"
#include "core/catalogue/catalogue.h"
#include "core/windows/wide_text.h"
#include "tests/support/demo_bus_scan.h"
#include "tests/windows/simulated_com_port.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovex::test {
namespace {

using namespace trovex::win32;
using Lines = std::vector<std::string>;

std::wstring windowExe;  // from the command line

// A click or a read waits for the window while it runs an operation, which ends well within this.
constexpr UINT answerWithinMs = 60000;

// The prefix's registry lists the simulated port alone, as a system with one converter would.
void offerOnlyTheSimulatedPort() {
    HKEY ports = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &ports, nullptr),
              ERROR_SUCCESS);
    for (wchar_t name[256];;) {
        DWORD length = 256;
        if (RegEnumValueW(ports, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        RegDeleteValueW(ports, name);
    }
    const std::wstring port = wideFromUtf8(simulatedPortName());
    RegSetValueExW(ports, L"\\Device\\Serial99", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                   static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(ports);
}

struct WindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findProcessWindow(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<WindowSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (process != wanted->process || std::wstring(caption) != L"Trovex update V1.7") return TRUE;
    wanted->found = window;
    return FALSE;
}

// trovex-update.exe, started for one test and closed by it as the operator would.
class WindowOnTheDemoBus : public testing::Test {
protected:
    static void SetUpTestSuite() { offerOnlyTheSimulatedPort(); }

    void SetUp() override {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + windowExe + L"\"";
        ASSERT_TRUE(CreateProcessW(windowExe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process_))
            << GetLastError();
        CloseHandle(process_.hThread);
        // Shown once its start-up, the discovery, has run.
        WaitForInputIdle(process_.hProcess, answerWithinMs);
        for (int attempt = 0; attempt < 600 && !(window_ && IsWindowVisible(window_)); ++attempt) {
            WindowSearch search{process_.dwProcessId, nullptr};
            EnumWindows(findProcessWindow, reinterpret_cast<LPARAM>(&search));
            window_ = search.found;
            Sleep(50);
        }
        ASSERT_TRUE(window_ && IsWindowVisible(window_)) << "no window \"Trovex update V1.7\"";
    }

    void TearDown() override {
        if (process_.hProcess == nullptr) return;
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForSingleObject(process_.hProcess, answerWithinMs), WAIT_OBJECT_0) << "the window did not close";
        DWORD status = 1;
        GetExitCodeProcess(process_.hProcess, &status);
        EXPECT_EQ(status, 0u);
        CloseHandle(process_.hProcess);
    }

    HWND control(int id) const {
        const HWND onPanel = GetDlgItem(GetDlgItem(window_, idPanel), id);
        return onPanel != nullptr ? onPanel : GetDlgItem(window_, id);
    }

    LRESULT send(HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        EXPECT_NE(SendMessageTimeoutW(to, message, wParam, lParam, SMTO_NORMAL, answerWithinMs, &result), 0)
            << "the window did not answer message " << message;
        return static_cast<LRESULT>(result);
    }

    std::string text(int id) {
        const HWND to = control(id);
        std::wstring read(static_cast<std::size_t>(send(to, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
        const LRESULT length = send(to, WM_GETTEXT, read.size(), reinterpret_cast<LPARAM>(read.data()));
        read.resize(static_cast<std::size_t>(length));
        return utf8FromWide(read);
    }

    void type(int id, const std::string& typed) {
        const std::wstring wide = wideFromUtf8(typed);
        send(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }

    // Returns once the click's handler, and the operation it runs, has ended.
    void click(int id) { send(control(id), BM_CLICK, 0, 0); }

    Lines logLines() {
        const std::string shown = text(idMemo1);
        Lines lines;
        if (shown.empty()) return lines;
        std::size_t start = 0;
        for (std::size_t end = shown.find("\r\n"); end != std::string::npos; end = shown.find("\r\n", start)) {
            lines.push_back(shown.substr(start, end - start));
            start = end + 2;
        }
        lines.push_back(shown.substr(start));
        return lines;
    }

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

TEST_F(WindowOnTheDemoBus, StartsWithTheSimulatedConverterAndTheExecutablesVersion) {
    const std::string port = simulatedPortName();
    EXPECT_EQ(send(control(idCbPort), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(text(idCbPort), port);
    EXPECT_EQ(logLines(),
              (Lines{port + " (Ok) - K640-Torvo switched mode \"Normal\".", "", "Available 1 converter(s)."}));
    EXPECT_EQ(text(idStatusBar), "\tVersion 1.6.3.62");
}

// What the check of the controller at address 5 shows, on any port that leads to the demo bus.
const Lines checkedAddress5{
    "Type Ctrl is 0x31", "Version firmware is 2.15", "Serial number  is 1234", "Memory size is 8 kb", "",
    ">> Main entrance",  ">> Главный вход, 1 этаж",  ">> Readers: in and out"};

TEST_F(WindowOnTheDemoBus, CheckByAddressShowsWhatTheQtWindowShows) {
    type(idSeNetAdr, "5");
    EXPECT_EQ(text(idBtCheckNetAddr), "Check");
    click(idBtCheckNetAddr);
    EXPECT_EQ(logLines(), checkedAddress5);
    EXPECT_EQ(text(idSeSN), "1234");
}

// The RFC 2217 port ser2net serves in front of the same bus (with_ser2net.sh); empty without ser2net.
std::string rfc2217Url() {
    const char* url = std::getenv("TROVEX_TEST_RFC2217");
    return url != nullptr ? url : "";
}

TEST_F(WindowOnTheDemoBus, CheckWorksThroughTheNetworkPortTypedInTheBox) {
    const std::string url = rfc2217Url();
    if (url.empty()) GTEST_SKIP() << "ser2net is not installed";
    type(idCbPort, url);
    type(idSeNetAdr, "5");
    click(idBtCheckNetAddr);
    EXPECT_EQ(logLines(), checkedAddress5);
    EXPECT_EQ(text(idSeSN), "1234");
}

TEST_F(WindowOnTheDemoBus, RescanProbesTheNetworkPortTypedInTheBoxWithTheSystemsPorts) {
    const std::string url = rfc2217Url();
    if (url.empty()) GTEST_SKIP() << "ser2net is not installed";
    type(idCbPort, url);
    click(idBtCOMrescan);
    const std::string verdict = " (Ok) - K640-Torvo switched mode \"Normal\".";
    EXPECT_EQ(logLines(), (Lines{simulatedPortName() + verdict, url + verdict, "", "Available 2 converter(s)."}));
    EXPECT_EQ(send(control(idCbPort), CB_GETCOUNT, 0, 0), 2);
}

TEST_F(WindowOnTheDemoBus, LanguageButtonsSwitchEveryCaption) {
    const std::map<std::string_view, int> ids{
        {"GroupBox3", idGroupBox3},           {"btCOMrescan", idBtCOMrescan}, {"Image", idImage},
        {"btLoadImage", idBtLoadImage},       {"btProg", idBtProg},           {"GroupBox1", idGroupBox1},
        {"btCheckNetAddr", idBtCheckNetAddr}, {"btIdentify", idBtIdentify},   {"GroupBox2", idGroupBox2},
        {"btCheckSN", idBtCheckSN},           {"btSetNewNA", idBtSetNewNA},   {"btnEnglish", idBtnEnglish},
        {"btnRussian", idBtnRussian},         {"btScanCtrl", idBtScanCtrl},
    };
    for (const auto& [button, language] :
         {std::pair{idBtnRussian, Language::Russian}, std::pair{idBtnEnglish, Language::English}}) {
        click(button);
        for (const CaptionRow& row : catalogue::captions()) {
            if (row.control == "TfmMain" || row.control == "ppmWriteLogInfo") continue;
            ASSERT_TRUE(ids.contains(row.control)) << row.control;
            EXPECT_EQ(text(ids.at(row.control)), catalogue::textIn(row.english, row.russian, language)) << row.control;
        }
    }
}

TEST_F(WindowOnTheDemoBus, ScanReportsTheBusAsTheLinuxWindowDoes) {
    click(idBtCheckNetAddr);  // address 0: the scan
    EXPECT_EQ(logLines(), demoBusScanLines);
    EXPECT_EQ(text(idBtCheckNetAddr), "Scan");
}

// A Linux path, as CMake names the program, in the prefix's drive Z:.
std::wstring windowsPath(const std::string& path) {
    std::wstring wide = wideFromUtf8(path);
    if (wide.starts_with(L"/")) {
        for (wchar_t& c : wide)
            if (c == L'/') c = L'\\';
        wide = L"Z:" + wide;
    }
    return wide;
}

}  // namespace
}  // namespace trovex::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TROVEX_UPDATE_EXE [GTEST OPTIONS]\n", argv[0]);
        return 2;
    }
    trovex::test::windowExe = trovex::test::windowsPath(argv[1]);
    return RUN_ALL_TESTS();
}
