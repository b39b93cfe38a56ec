// tvx-properties FILE [--title T] [--x-label T] [--y-label T] [--z-label T] [--dialog]
//
// Acts as the desktop shell towards the data files' property-sheet handler: creates it by class id,
// hands it the selection and takes its page. Without options it prints the page's title, labels,
// size, minimum and maximum one per line; the options set those edits and apply them, and a failure
// prints the page's error text and exits with 1. --dialog shows the page in a sheet with OK, Cancel
// and Apply.
#include "Trivdata/DropSelection.h"
#include "Trivdata/ShellContract.h"
#include "Trivdata/ShellExt.h"
#include "Trivdata/TvxPropertyPage.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

BOOL KeepPage(HPROPSHEETPAGE page, LPARAM lParam)
{
    page->AddRef();
    *reinterpret_cast<IShellPropertyPage**>(lParam) = page;
    return TRUE;
}

struct Edit {
    const char* option;
    int id;
};
constexpr Edit kEdits[] = {{"--title", ShellExt::IDC_TITLE},
                           {"--x-label", ShellExt::IDC_XLABEL},
                           {"--y-label", ShellExt::IDC_YLABEL},
                           {"--z-label", ShellExt::IDC_ZLABEL}};

int Usage()
{
    std::fprintf(stderr,
                 "usage: tvx-properties FILE... [--title T] [--x-label T] [--y-label T] [--z-label T] [--dialog]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    std::vector<std::pair<int, std::string>> edits;
    bool dialog = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--dialog") == 0) {
            dialog = true;
            continue;
        }
        const Edit* edit = nullptr;
        for (const Edit& candidate : kEdits) {
            if (std::strcmp(argument, candidate.option) == 0)
                edit = &candidate;
        }
        if (edit) {
            if (++i >= argc)
                return Usage();
            edits.emplace_back(edit->id, argv[i]);
        } else if (argument[0] == '-' && argument[1] == '-') {
            return Usage();
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.empty())
        return Usage();

    CoInitialize(nullptr);
    int status = 0;
    {
        vell::ComPtr<IShellExtInit> init;
        HRESULT hr = CoCreateInstance(CLSID_ShellExt, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                      reinterpret_cast<void**>(init.ReleaseAndGetAddressOf()));
        vell::ComPtr<DropSelection> selection(new DropSelection(files));
        if (SUCCEEDED(hr))
            hr = init->Initialize(nullptr, selection.get(), nullptr);
        IShellPropertyPage* page = nullptr;
        if (SUCCEEDED(hr)) {
            vell::ComPtr<IShellPropSheetExt> sheet;
            hr = init->QueryInterface(IID_IShellPropSheetExt, reinterpret_cast<void**>(sheet.ReleaseAndGetAddressOf()));
            if (SUCCEEDED(hr))
                hr = sheet->AddPages(&KeepPage, reinterpret_cast<LPARAM>(&page));
        }
        init.Reset();
        if (FAILED(hr) || !page) {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(ShellExt::ErrorText(hr)));
            status = 1;
        } else if (dialog) {
            vell::ToolkitApplication toolkit(argc, argv);
            vell::KeepNumbersInCLocale();
            vell::InstallQtUiServices();
            TvxPropertyPage shown(page);
            CPropertySheet sheet(static_cast<LPCTSTR>("Properties"));
            sheet.AddPage(&shown);
            sheet.DoModal();
        } else if (edits.empty()) {
            for (int id : {ShellExt::IDC_TITLE, ShellExt::IDC_XLABEL, ShellExt::IDC_YLABEL, ShellExt::IDC_ZLABEL,
                           ShellExt::IDC_SIZE, ShellExt::IDC_MINIMUM, ShellExt::IDC_MAXIMUM})
                std::printf("%s\n", static_cast<const char*>(page->GetItemText(id)));
        } else {
            for (const auto& [id, text] : edits)
                page->SetItemText(id, CString(text.c_str()));
            CString error;
            if (!page->Apply(&error)) {
                std::fprintf(stderr, "%s\n", static_cast<const char*>(error));
                status = 1;
            }
        }
        if (page)
            page->Release();
    }
    CoFreeUnusedLibraries();
    CoUninitialize();
    return status;
}
