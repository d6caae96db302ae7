// veldris.exe as Windows reads it: the version information that Explorer's
// Properties show, through the calls Explorer uses, and the manifest, through
// the parser the loader uses.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The macro has to expand to a string literal: adjacent literals are joined, and the L of the
// empty one makes the whole path wide.
const std::wstring program = L"" VELDRIS_EXE;

// Converts char by char with no decoding, which is right for ASCII such as a version number but
// not for umlauts.
std::wstring widened(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class VersionInfo : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so text() and fixed() can rely on a
    // filled block_.
    void SetUp() override {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "veldris.exe has no version information (error " << GetLastError() << ")";
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block_.data()));
    }

    // A string of the block for the first language the block names, as
    // Explorer looks it up; "(missing)" when there is none.
    std::wstring text(const std::wstring& name) {
        // The pointers that VerQueryValueW hands out lead into block_, so they hold as long as the
        // fixture keeps that vector unchanged.
        WORD* translation = nullptr;
        UINT size = 0;
        // The size here is in bytes, and both words of the first pair are read below, so a shorter
        // entry counts as no translation.
        if (!VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                            &size) ||
            size < 2 * sizeof(WORD))
            return L"(no translation)";
        wchar_t key[80];
        // Language first, then code page, four hex digits each: 0x0407 and 0x04B0 give
        // \StringFileInfo\040704b0\, to which the name is added.
        swprintf(key, 80, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(block_.data(), (key + name).c_str(), reinterpret_cast<void**>(&value), &size) ||
            size == 0)
            return L"(missing)";
        // For a string value the size counts characters, not bytes, and may include the closing
        // null; wcsnlen stops at whichever comes first.
        return std::wstring(value, wcsnlen(value, size));
    }

    // Null when the root block is absent or too short for the structure; otherwise a pointer into
    // block_, not a copy.
    const VS_FIXEDFILEINFO* fixed() {
        VS_FIXEDFILEINFO* info = nullptr;
        UINT size = 0;
        if (!VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&info), &size) || size < sizeof *info)
            return nullptr;
        return info;
    }

private:
    std::vector<BYTE> block_;
};

TEST_F(VersionInfo, StringsNameTheProgramItsVersionAndLicence) {
    struct Row {
        const wchar_t* name;
        std::wstring expected;
        bool whole;  // or a part of the value
    };
    const Row rows[] = {
        {L"ProductName", L"VELDRIS", true},
        {L"ProductVersion", widened(VELDRIS_VERSION), true},
        {L"FileVersion", widened(VELDRIS_VERSION), true},
        {L"OriginalFilename", L"veldris.exe", true},
        {L"LegalCopyright", L"GPL-3.0-or-later", false},
        {L"LegalCopyright", L"VELDRIS-Entwickler", false},
        {L"FileDescription", L"DARC Log-Format", false},
    };
    for (const Row& row : rows) {
        const std::wstring value = text(row.name);
        if (row.whole)
            EXPECT_EQ(value, row.expected) << std::string(row.name, row.name + wcslen(row.name));
        else
            EXPECT_NE(value.find(row.expected), std::wstring::npos)
                << std::string(row.name, row.name + wcslen(row.name)) << " is \""
                << std::string(value.begin(), value.end()) << "\"";
    }
}

TEST_F(VersionInfo, NumbersAreTheVersionOfAnApplication) {
    unsigned major = 0, minor = 0, patch = 0;
    // All three numbers must be read, or the comparisons below would use the zeros set above.
    ASSERT_EQ(std::sscanf(VELDRIS_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    const VS_FIXEDFILEINFO* info = fixed();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the major number lands in the high word: version 1.2.3
    // gives 0x00010002 here and 0x00030000 for the LS half, whose low word stays 0.
    EXPECT_EQ(info->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(info->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(info->dwProductVersionMS, info->dwFileVersionMS);
    EXPECT_EQ(info->dwProductVersionLS, info->dwFileVersionLS);
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The manifest that the loader applies when the program starts.
std::string manifest() {
    // Mapped as data, the program is not started and its imports are not resolved; its resources
    // can still be read.
    const HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return "(veldris.exe not loaded)";
    std::string text = "(no manifest)";
    if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        // Resource data has no closing null, so the length comes from SizeofResource. The bytes
        // are copied into text because the pointer is no longer valid after FreeLibrary.
        if (const HGLOBAL loaded = LoadResource(module, found))
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

TEST(Manifest, DeclaresWindows10And11LongPathsAndTheCallersRights) {
    const std::string text = manifest();
    // The parts are searched as literal text, so other spacing, quotes or attribute order in the
    // manifest would fail here even where the XML means the same.
    for (const std::string& part : {
             std::string("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
             std::string("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                         "</longPathAware>"),
             std::string("<requestedExecutionLevel level=\"asInvoker\""),
             std::string("version=\"") + VELDRIS_VERSION + ".0\"",
         })
        EXPECT_NE(text.find(part), std::string::npos) << part << " not in:\n" << text;
}

TEST(Manifest, IsAcceptedByTheParserOfTheLoader) {
    ACTCTXW context{};
    context.cbSize = sizeof context;
    // Without this flag lpResourceName is not looked at; with it, lpSource may name the executable
    // that holds the manifest.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = program.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE handle = CreateActCtxW(&context);
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not null. A manifest with a syntax
    // error ends here, which the text search above would not notice.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "CreateActCtxW failed with error " << GetLastError();
    ReleaseActCtx(handle);
}

}  // namespace
