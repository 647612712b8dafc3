// The banner object: its defaults, its window class, its font records, the
// gradient routine it binds, and who releases the icon and the texture.
#include <cstring>

#include <platform/diagnostics.h>
#include <platform/headless.h>

#include "gdi/objects.h"

#include "banner_host.h"
#include "icons.h"
#include "screen_settings.h"

namespace {

using namespace test;

using pn::ObjectKind;

// Passing false for withColour asks for an icon that has a mask but no colour bitmap; the result
// can then be null, which IconWithoutColourImage checks for. The caller owns the icon and must
// destroy it, unless it hands it to a banner as owned.
HICON MakeIcon(int width, int height, bool withColour = true) {
    return test::make_blank_icon(width, height, withColour);
}

// The bitmap gets no initial bits, so its pixels are undefined. That is enough here, because these
// tests follow only the handle's lifetime and never look at the picture.
HBITMAP MakeTexture() {
    return ::CreateBitmap(8, 8, 1, 32, nullptr);
}

// GetIconInfo fails on a destroyed icon, which makes it a probe for life. On success it hands out
// two new bitmaps that belong to the caller; if they were not deleted here, each probe would raise
// the live bitmap count that other tests compare.
bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) {
        return false;
    }
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return true;
}

// GetObjectA returns the number of bytes it copied, so 0 means the handle no longer names a
// bitmap. Unlike the icon probe, it creates nothing that has to be released.
bool BitmapAlive(HBITMAP bitmap) {
    BITMAP record{};
    return ::GetObjectA(bitmap, sizeof(record), &record) != 0;
}

TEST(BannerObject, FreshBannerHoldsItsDefaults) {
    TQPennoraWnd banner;
    EXPECT_EQ(banner.GetSafeHwnd(), nullptr);
    EXPECT_EQ(banner.m_strClassName, CString("TQPennora"));
    EXPECT_EQ(banner.m_pParent, nullptr);
    EXPECT_EQ(banner.m_nSize, 50);
    // No edge bit is set until the banner is docked.
    EXPECT_EQ(banner.m_nPosition, 0u);
    EXPECT_EQ(banner.m_nFillStyle, TQPennoraWnd::FILL_GRADIENT);
    EXPECT_EQ(banner.m_nIconAlign, UINT(TQPennoraWnd::ALIGN_RIGHT));
    EXPECT_STREQ(banner.m_strTitle, "This is the sample title");
    EXPECT_STREQ(banner.m_strCaption, "This is the sample caption...");
    EXPECT_EQ(banner.m_hIcon, nullptr);
    EXPECT_FALSE(banner.m_bOwnIcon);
    EXPECT_EQ(banner.m_bmIcon.bmWidth, 0);
    EXPECT_EQ(banner.m_bmIcon.bmHeight, 0);
    EXPECT_EQ(banner.m_hTexture, nullptr);
    EXPECT_FALSE(banner.m_bOwnTexture);
    EXPECT_EQ(banner.m_ptEdgeOffset.x, 5);
    EXPECT_EQ(banner.m_ptEdgeOffset.y, 3);
    EXPECT_EQ(banner.m_ptCaptionOffset.x, 4);
    EXPECT_EQ(banner.m_ptCaptionOffset.y, 10);
    EXPECT_EQ(banner.m_crColour1, RGB(255, 255, 255));
    EXPECT_EQ(banner.m_crColour2, RGB(128, 128, 192));
    EXPECT_EQ(banner.m_crEdge, RGB(0, 0, 0));
    EXPECT_EQ(banner.m_crTitle, RGB(0, 0, 0));
    EXPECT_EQ(banner.m_crCaption, RGB(0, 0, 0));
}

// Literal numbers pin the flags, since code that stores or passes raw values depends on them.
// Edges and alignments are single bits that combine with |, for example ALIGN_RIGHT | ALIGN_TOP is
// 0x02 | 0x08 = 0x0A. The two sets do not share an order: 0x02 is the top edge as a position but
// the right side as an alignment, so one must not be passed for the other.
TEST(BannerObject, FlagValues) {
    EXPECT_EQ(TQPennoraWnd::POS_LEFT, 0x01u);
    EXPECT_EQ(TQPennoraWnd::POS_TOP, 0x02u);
    EXPECT_EQ(TQPennoraWnd::POS_RIGHT, 0x04u);
    EXPECT_EQ(TQPennoraWnd::POS_BOTTOM, 0x08u);
    EXPECT_EQ(TQPennoraWnd::FILL_FLAT, 1);
    EXPECT_EQ(TQPennoraWnd::FILL_GRADIENT, 2);
    EXPECT_EQ(TQPennoraWnd::FILL_TEXTURE, 4);
    EXPECT_EQ(TQPennoraWnd::ALIGN_LEFT, 0x01u);
    EXPECT_EQ(TQPennoraWnd::ALIGN_RIGHT, 0x02u);
    EXPECT_EQ(TQPennoraWnd::ALIGN_CENTER, 0x04u);
    EXPECT_EQ(TQPennoraWnd::ALIGN_TOP, 0x08u);
    EXPECT_EQ(TQPennoraWnd::ALIGN_BOTTOM, 0x10u);
}

// Constructing the object is enough to register the class; no window is created here. The class is
// looked up under the module's instance handle, because window classes are registered per
// instance.
TEST(BannerObject, RegistersItsWindowClass) {
    TQPennoraWnd banner;
    WNDCLASSA wc{};
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), "TQPennora", &wc));
    EXPECT_EQ(wc.style, UINT(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.hIcon, nullptr);
    EXPECT_EQ(wc.hCursor, ::LoadCursorA(nullptr, IDC_ARROW));
    // With no background brush the window system does not erase the window itself, so the banner's
    // own painting has to cover the whole area.
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.lpszMenuName, nullptr);
}

TEST(BannerObject, LaterBannersFindTheClassAndRegisterNothing) {
    // Makes sure the class exists, whichever tests ran before, so that unregistering it below can
    // succeed. It has no window, which matters because a class with open windows cannot be
    // unregistered.
    TQPennoraWnd first;
    // Put a class of that name with a style of its own in place of the banner's:
    // a banner that registered anything would replace it or fail.
    HINSTANCE instance = AfxGetInstanceHandle();
    ASSERT_TRUE(::UnregisterClassA("TQPennora", instance));
    WNDCLASSA marker{};
    // Leaves out the two redraw styles of the banner's own class, so the style alone tells which
    // registration is in place.
    marker.style = CS_DBLCLKS;
    marker.lpfnWndProc = ::DefWindowProcA;
    marker.hInstance = instance;
    marker.lpszClassName = "TQPennora";
    ASSERT_NE(::RegisterClassA(&marker), 0);

    { TQPennoraWnd second; }
    WNDCLASSA wc{};
    ASSERT_TRUE(::GetClassInfoA(instance, "TQPennora", &wc));
    EXPECT_EQ(wc.style, UINT(CS_DBLCLKS));

    // Hand the name back to the banner for the tests that follow.
    ASSERT_TRUE(::UnregisterClassA("TQPennora", instance));
    // The name is free again, so this constructor has to register the class anew. A banner that
    // remembered an earlier registration instead of looking the class up would fail here.
    TQPennoraWnd third;
    ASSERT_TRUE(::GetClassInfoA(instance, "TQPennora", &wc));
    EXPECT_EQ(wc.style, UINT(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
}

// The window system refuses a class without a name; the registrar does not
// return then, it raises the framework's resource exception.
TEST(BannerObject, ARefusedRegistrationRaisesTheResourceException) {
    CWndClassRegistrar registrar("");
    bool raised = false;
    // The framework throws its exceptions as pointers, and whoever catches one must free it with
    // Delete. Catching it by hand allows that, while a flag records that the throw took place.
    try {
        registrar.RegisterWndClass();
    } catch (CResourceException* exception) {
        raised = true;
        exception->Delete();
    }
    EXPECT_TRUE(raised);
    WNDCLASSA wc{};
    EXPECT_FALSE(::GetClassInfoA(AfxGetInstanceHandle(), "", &wc));
}

// At 120 dots per inch an aware program sees a scale of 120 / 96 = 1.25: the title's 14 becomes
// 17.5 and is expected as 18, the caption's 11 becomes 13.75 and is expected as 14. Heights are
// negative because a negative lfHeight asks for the height of the characters and not of the whole
// cell.
TEST(BannerObject, FontRecordsFollowTheDotsPerInchTheProgramSees) {
    // A program that declared nothing works at 96 dots per inch on any screen.
    struct Case {
        int dpi;
        bool aware;
        LONG title;
        LONG caption;
    } const cases[] = {
        {96, false, -14, -11}, {120, false, -14, -11}, {192, false, -14, -11}, {120, true, -18, -14}};
    const test::ScreenSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Awareness and screen density must both be set before the banner is constructed, because
        // the records are read straight after construction with no later call that could refresh
        // them.
        pn::gdi::set_density_aware(c.aware);
        ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, c.dpi));
        TQPennoraWnd banner;
        EXPECT_EQ(banner.m_lfTitle.lfHeight, c.title);
        EXPECT_EQ(banner.m_lfCaption.lfHeight, c.caption);
        for (const LOGFONTA* record : {&banner.m_lfTitle, &banner.m_lfCaption}) {
            EXPECT_EQ(record->lfWidth, 0);
            EXPECT_EQ(record->lfEscapement, 0);
            EXPECT_EQ(record->lfOrientation, 0);
            EXPECT_EQ(record->lfWeight, 0);
            EXPECT_EQ(record->lfItalic, 0);
            EXPECT_EQ(record->lfCharSet, DEFAULT_CHARSET);
        }
        // The title's bold look comes from the face name, as lfWeight stays 0 in both records.
        EXPECT_STREQ(banner.m_lfTitle.lfFaceName, "Tahoma Bold");
        EXPECT_STREQ(banner.m_lfCaption.lfFaceName, "Tahoma");
    }
}

TEST(BannerObject, ConstructionLeavesNoDrawingObjectBehind) {
    // The second count is taken after the banner's scope has closed, so the comparison covers
    // construction and destruction together.
    const size_t before = PnLiveDrawingObjects();
    { TQPennoraWnd banner; }
    EXPECT_EQ(PnLiveDrawingObjects(), before);
}

// The exact count of modules + 1 holds only while no other banner keeps the module loaded. Both
// banners live on the heap so that the test can end them one at a time and look at the module in
// between.
TEST(BannerObject, EveryBannerHoldsItsOwnReferenceToTheGradientModule) {
    const size_t modules = PnLiveObjects(ObjectKind::Module);
    auto* first = new TQPennoraWnd;
    ASSERT_NE(first->m_hMsimg32, nullptr);
    EXPECT_NE(first->m_pfnGradientFill, nullptr);
    EXPECT_EQ(PnLiveObjects(ObjectKind::Module), modules + 1);
    const HMODULE module = first->m_hMsimg32;
    auto* second = new TQPennoraWnd;
    // Loading a module that is already loaded returns the same handle and adds a reference, so
    // equal handles do not mean that one reference is shared.
    EXPECT_EQ(second->m_hMsimg32, module);

    delete first;
    // The second banner's reference must keep the module loaded after the first is gone. Once that
    // one is released too, the same lookup through the old handle finds nothing.
    EXPECT_NE(::GetProcAddress(module, "GradientFill"), nullptr);
    delete second;
    EXPECT_EQ(PnLiveObjects(ObjectKind::Module), modules);
    EXPECT_EQ(::GetProcAddress(module, "GradientFill"), nullptr);
}

// Ownership of the icon and the texture, counted through the platform's objects.
TEST(BannerObject, IconOwnership) {
    // The first icon should die in one case only: the banner owned it and a different icon took
    // its place. Setting an owned icon again must not destroy it, or the banner would be left
    // holding a dead handle.
    struct Case {
        const char* name;
        bool ownFirst;
        bool replaceWithSame;
        bool firstSurvivesReplacement;
    } const cases[] = {
        {"owned, replaced", true, false, false},
        {"not owned, replaced", false, false, true},
        {"owned, set again", true, true, true},
        {"not owned, set again", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before either icon is made, so the comparison at the end of the row also covers
        // the test's own cleanup.
        const size_t icons = PnLiveObjects(ObjectKind::Icon);
        HICON first = MakeIcon(32, 32);
        HICON other = MakeIcon(16, 16);
        {
            TQPennoraWnd banner;
            banner.SetBannerIcon(first, TQPennoraWnd::ALIGN_LEFT, c.ownFirst);
            // Setting the same icon again only changes its ownership and alignment.
            const HICON next = c.replaceWithSame ? first : other;
            banner.SetBannerIcon(next, TQPennoraWnd::ALIGN_RIGHT | TQPennoraWnd::ALIGN_TOP, false);
            // Checked while the banner is still alive, which shows that the release belongs to the
            // replacement and does not wait for the destructor.
            EXPECT_EQ(IconAlive(first), c.firstSurvivesReplacement);
            EXPECT_EQ(banner.m_hIcon, next);
            EXPECT_FALSE(banner.m_bOwnIcon);
            EXPECT_EQ(banner.m_nIconAlign, UINT(TQPennoraWnd::ALIGN_RIGHT | TQPennoraWnd::ALIGN_TOP));
        }
        // Not owned any more, so the banner's end released neither.
        EXPECT_EQ(IconAlive(first), c.firstSurvivesReplacement);
        // In the first row the first icon is already gone when the cleanup below destroys it; that
        // call just fails and leaves the count as it was.
        EXPECT_TRUE(IconAlive(other));
        ::DestroyIcon(first);
        ::DestroyIcon(other);
        EXPECT_EQ(PnLiveObjects(ObjectKind::Icon), icons);
    }
}

// The rule is the same as for icons. The second SetTexture passes false, so the banner's end must
// leave whichever bitmap it then holds to the test.
TEST(BannerObject, TextureOwnership) {
    struct Case {
        const char* name;
        bool ownFirst;
        bool replaceWithSame;
        bool firstSurvivesReplacement;
    } const cases[] = {
        {"owned, replaced", true, false, false},
        {"not owned, replaced", false, false, true},
        {"owned, set again", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t bitmaps = PnLiveObjects(ObjectKind::Bitmap);
        HBITMAP first = MakeTexture();
        HBITMAP other = MakeTexture();
        {
            TQPennoraWnd banner;
            banner.SetTexture(first, c.ownFirst);
            const HBITMAP next = c.replaceWithSame ? first : other;
            banner.SetTexture(next, false);
            EXPECT_EQ(BitmapAlive(first), c.firstSurvivesReplacement);
            EXPECT_EQ(banner.m_hTexture, next);
            EXPECT_FALSE(banner.m_bOwnTexture);
        }
        EXPECT_EQ(BitmapAlive(first), c.firstSurvivesReplacement);
        EXPECT_TRUE(BitmapAlive(other));
        ::DeleteObject(first);
        ::DeleteObject(other);
        EXPECT_EQ(PnLiveObjects(ObjectKind::Bitmap), bitmaps);
    }
}

TEST(BannerObject, DestroyedBannerReleasesWhatItOwns) {
    // Both rounds matter because a docked banner is destroyed while its window still exists and
    // its host is still open, whereas the other has only the object to clean up.
    for (bool docked : {false, true}) {
        SCOPED_TRACE(docked ? "docked" : "never had a window");
        const size_t icons = PnLiveObjects(ObjectKind::Icon);
        const size_t bitmaps = PnLiveObjects(ObjectKind::Bitmap);
        const size_t modules = PnLiveObjects(ObjectKind::Module);
        CHostWnd host;
        ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
        {
            TQPennoraWnd banner;
            // The new handles are passed on without being kept, so the test could not release them
            // itself; the live counts are the only evidence that the banner did.
            banner.SetBannerIcon(MakeIcon(32, 32), TQPennoraWnd::ALIGN_RIGHT, true);
            banner.SetTexture(MakeTexture(), true);
            if (docked) {
                ASSERT_TRUE(banner.AttachToParent(&host, TQPennoraWnd::POS_LEFT, 1));
                PnRunUntilIdle();
            }
        }
        EXPECT_EQ(PnLiveObjects(ObjectKind::Icon), icons);
        EXPECT_EQ(PnLiveObjects(ObjectKind::Bitmap), bitmaps);
        EXPECT_EQ(PnLiveObjects(ObjectKind::Module), modules);
        host.DestroyWindow();
    }
}

TEST(BannerObject, BannerOutlivingItsWindow) {
    const size_t icons = PnLiveObjects(ObjectKind::Icon);
    {
        // Declared before the host, so the banner object outlives both the host's window and the
        // host object.
        TQPennoraWnd banner;
        banner.SetBannerIcon(MakeIcon(32, 32), TQPennoraWnd::ALIGN_RIGHT, true);
        CHostWnd host;
        ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
        ASSERT_TRUE(banner.AttachToParent(&host, TQPennoraWnd::POS_TOP, 1));
        host.DestroyWindow();
        // The window went with its parent; the object remains, without a window.
        EXPECT_EQ(banner.GetSafeHwnd(), nullptr);
        // Without a window there is no layout to change, and the call only stores the new
        // thickness.
        banner.SetBannerSize(80);
        EXPECT_EQ(banner.m_nSize, 80);
    }
    // Ownership of the icon lies with the object and not its window, so the release is due only
    // when the banner's scope ends.
    EXPECT_EQ(PnLiveObjects(ObjectKind::Icon), icons);
}

TEST(BannerObject, SetBannerIconResults) {
    struct Case {
        const char* name;
        HICON icon;
        bool result;
        LONG width;
        LONG height;
    };
    HICON square = MakeIcon(32, 32);
    HICON narrow = MakeIcon(31, 20);
    // Created after the other two and then destroyed, so neither of them can have been given its
    // handle value.
    HICON stale = MakeIcon(16, 16);
    ::DestroyIcon(stale);
    const Case cases[] = {
        {"32 by 32", square, true, 32, 32},
        {"31 by 20", narrow, true, 31, 20},
        {"null", nullptr, true, 0, 0},
        {"stale", stale, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken after the icons exist, so any bitmaps they hold themselves are already part of the
        // baseline.
        const size_t bitmaps = PnLiveObjects(ObjectKind::Bitmap);
        TQPennoraWnd banner;
        EXPECT_EQ(banner.SetBannerIcon(c.icon, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, false),
                  c.result);
        // Stored whatever the result.
        EXPECT_EQ(banner.m_hIcon, c.icon);
        EXPECT_EQ(banner.m_nIconAlign, UINT(TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER));
        // The null and stale rows stop here, so their zero sizes in the table are never compared.
        if (c.result && c.icon != nullptr) {
            EXPECT_EQ(banner.m_bmIcon.bmWidth, c.width);
            EXPECT_EQ(banner.m_bmIcon.bmHeight, c.height);
        }
        // The two bitmaps handed out by GetIconInfo are gone again.
        EXPECT_EQ(PnLiveObjects(ObjectKind::Bitmap), bitmaps);
    }
    ::DestroyIcon(square);
    ::DestroyIcon(narrow);
}

// An icon without a colour image has no size to read; its mask bitmap must not be
// left behind all the same.
TEST(BannerObject, IconWithoutColourImage) {
    HICON monochrome = MakeIcon(32, 32, false);
    // Without such an icon the case cannot be built, so the test reports itself as skipped and not
    // as passed.
    if (monochrome == nullptr) {
        GTEST_SKIP() << "the platform makes no icons without a colour image";
    }
    const size_t bitmaps = PnLiveObjects(ObjectKind::Bitmap);
    TQPennoraWnd banner;
    // The call fails because no size can be read, yet the handle is still stored. It is passed as
    // owned, so the test does not destroy it.
    EXPECT_FALSE(banner.SetBannerIcon(monochrome, TQPennoraWnd::ALIGN_RIGHT, true));
    EXPECT_EQ(banner.m_hIcon, monochrome);
    EXPECT_EQ(PnLiveObjects(ObjectKind::Bitmap), bitmaps);
}

TEST(BannerObject, WhenSetBannerIconInvalidates) {
    HICON icon = MakeIcon(32, 32);
    TQPennoraWnd banner;
    // Before there is a window everything is stored and nothing happens.
    EXPECT_TRUE(banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_RIGHT, false));

    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
    ASSERT_TRUE(banner.AttachToParent(&host, TQPennoraWnd::POS_LEFT, 1));
    PnRunUntilIdle();
    RECT update;
    // An assertion that stops the test, because an update region left over from docking would make
    // the next check succeed without proving anything.
    ASSERT_FALSE(::GetUpdateRect(banner.GetSafeHwnd(), &update, FALSE));

    EXPECT_TRUE(banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_LEFT, false));
    EXPECT_TRUE(::GetUpdateRect(banner.GetSafeHwnd(), &update, FALSE));
    // Paints away the region just caused, so that the checks after it start from a window with
    // nothing to repaint.
    PnRunUntilIdle();

    // Clearing the icon does not repaint: the old one stays until the next paint.
    EXPECT_TRUE(banner.SetBannerIcon(nullptr, TQPennoraWnd::ALIGN_LEFT, false));
    EXPECT_FALSE(::GetUpdateRect(banner.GetSafeHwnd(), &update, FALSE));
    EXPECT_EQ(banner.m_hIcon, nullptr);

    // Neither does a new texture.
    HBITMAP texture = MakeTexture();
    banner.SetTexture(texture, true);
    EXPECT_FALSE(::GetUpdateRect(banner.GetSafeHwnd(), &update, FALSE));
    host.DestroyWindow();
    ::DestroyIcon(icon);
}

TEST(BannerObject, TextsComeBackAsCopies) {
    TQPennoraWnd banner;
    CString title = banner.GetTitle();
    CString caption = banner.GetCaption();
    EXPECT_EQ(title, banner.m_strTitle);
    EXPECT_EQ(caption, banner.m_strCaption);
    // Appending writes into the string's buffer while the assignment below replaces it, so the
    // pair would expose either a shared buffer or a returned reference.
    title += "!";
    caption = "changed";
    EXPECT_STREQ(banner.m_strTitle, "This is the sample title");
    EXPECT_STREQ(banner.m_strCaption, "This is the sample caption...");
}

// The window keeps the empty name it was created with, through every paint;
// assistive technology asks the banner for the title and caption it shows.
TEST(BannerObject, ReadersAskForTheTitleAndTheWindowTextStaysEmpty) {
    TQPennoraWnd banner;
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
    ASSERT_TRUE(banner.AttachToParent(&host, TQPennoraWnd::POS_TOP, 1));
    // Sends a request shaped like WM_GETTEXT, with the buffer size in WPARAM and the buffer in
    // LPARAM, and cuts the buffer to the returned length. The buffer starts full of x, so a length
    // that claims more than was written shows up in the comparison. A negative result is treated
    // as an empty answer.
    const auto ask = [&](UINT message, int size) {
        std::string buffer(static_cast<size_t>(size), 'x');
        const LRESULT length = ::SendMessageA(banner.GetSafeHwnd(), message, static_cast<WPARAM>(size),
                                              reinterpret_cast<LPARAM>(buffer.data()));
        return buffer.substr(0, static_cast<size_t>(std::max<LRESULT>(0, length)));
    };
    for (const char* title : {"This is the sample title", "Another title", ""}) {
        banner.m_strTitle = title;
        banner.m_strCaption = CString(title) + " caption";
        // The texts are assigned straight to the members, which causes no repaint, so the paint
        // has to be requested here.
        banner.Invalidate();
        PnRunUntilIdle();
        EXPECT_EQ(::GetWindowTextLengthA(banner.GetSafeHwnd()), 0) << title;
        EXPECT_EQ(ask(WM_PN_GETACCESSIBLENAME, 256), title);
        EXPECT_EQ(ask(WM_PN_GETACCESSIBLEDESCRIPTION, 256), std::string(title) + " caption");
    }
    banner.m_strTitle = "Longer";
    // The size includes the terminating null: 4 leaves room for three characters, hence "Lon", and
    // 0 leaves room for none. No paint runs after the assignment, so the answer must come from the
    // member as it stands when asked.
    EXPECT_EQ(ask(WM_PN_GETACCESSIBLENAME, 4), "Lon");
    EXPECT_EQ(ask(WM_PN_GETACCESSIBLENAME, 0), "");
}

} // namespace
