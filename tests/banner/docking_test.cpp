// Docking on the headless screen: a host whose window is 300 by 200 at (100, 100),
// a banner of 50 and one child at client (10, 10), moved through every edge.
#include <climits>

#include <platform/diagnostics.h>

#include "banner_host.h"

namespace {

using namespace test;

constexpr UINT kBannerId = 65520;

const char* EdgeName(UINT edge) {
    switch (edge) {
    case L:
        return "left";
    case T:
        return "top";
    case R:
        return "right";
    case B:
        return "bottom";
    }
    return "none";
}

// The strip a banner of thickness s covers on a client area of that size.
CRect Strip(UINT edge, const CRect& client, int s) {
    switch (edge) {
    case L:
        return CRect(0, 0, s, client.bottom);
    case R:
        return CRect(client.right - s, 0, client.right, client.bottom);
    case T:
        return CRect(0, 0, client.right, s);
    case B:
        return CRect(0, client.bottom - s, client.right, client.bottom);
    }
    return client;
}

// One host, one child and one banner, as in the worked cases.
struct Scene {
    Scene() {
        EXPECT_TRUE(host.CreateHost(100, 100, 300, 200));
        child = MakeChild(host.GetSafeHwnd(), 10, 10, 40, 20);
        EXPECT_NE(child, nullptr);
    }
    ~Scene() { host.DestroyWindow(); }

    BOOL Attach(UINT edge) { return banner.AttachToParent(&host, edge, kBannerId); }
    CRect Host() const { return WindowRectOf(host.GetSafeHwnd()); }
    CPoint Child() const { return ChildRectOf(child).TopLeft(); }
    CRect Banner() const { return ChildRectOf(banner.GetSafeHwnd()); }
    CRect HostClient() const { return ClientRectOf(host.GetSafeHwnd()); }

    CHostWnd host;
    HWND child = nullptr;
    TQPennoraWnd banner;
};

struct AttachCase {
    UINT edge;
    CRect host;
    CPoint child;
};

TEST(Docking, AttachGrowsTheHostMovesChildrenAndCoversTheStrip) {
    const AttachCase cases[] = {
        {L, CRect(100, 100, 450, 300), CPoint(60, 10)},
        {R, CRect(100, 100, 450, 300), CPoint(10, 10)},
        {T, CRect(100, 100, 400, 350), CPoint(10, 60)},
        {B, CRect(100, 100, 400, 350), CPoint(10, 10)},
    };
    for (const AttachCase& c : cases) {
        SCOPED_TRACE(EdgeName(c.edge));
        Scene s;

        ASSERT_TRUE(s.Attach(c.edge));
        EXPECT_EQ(s.banner.m_pParent, &s.host);
        EXPECT_EQ(s.banner.m_nPosition, c.edge);
        EXPECT_EQ(s.Host(), c.host);
        EXPECT_EQ(s.Child(), c.child);
        EXPECT_EQ(s.Banner(), Strip(c.edge, s.HostClient(), 50));
        EXPECT_EQ(::GetDlgCtrlID(s.banner.GetSafeHwnd()), int(kBannerId));
        EXPECT_EQ(::GetParent(s.banner.GetSafeHwnd()), s.host.GetSafeHwnd());
        EXPECT_TRUE(s.banner.GetStyle() & WS_VISIBLE);
    }
}

TEST(Docking, ThicknessChangesKeepTheHostsFixedSide) {
    struct Case {
        UINT edge;
        CRect host70;
        CPoint child70;
    } const cases[] = {
        {L, CRect(100, 100, 470, 300), CPoint(80, 10)},
        {R, CRect(80, 100, 450, 300), CPoint(10, 10)},
        {T, CRect(100, 100, 400, 370), CPoint(10, 80)},
        {B, CRect(100, 80, 400, 350), CPoint(10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EdgeName(c.edge));
        Scene s;
        ASSERT_TRUE(s.Attach(c.edge));
        const CRect host50 = s.Host();
        const CPoint child50 = s.Child();

        s.banner.SetBannerSize(70);
        EXPECT_EQ(s.banner.m_nSize, 70);
        EXPECT_EQ(s.Host(), c.host70);
        EXPECT_EQ(s.Child(), c.child70);
        EXPECT_EQ(s.Banner(), Strip(c.edge, s.HostClient(), 70));

        s.banner.SetBannerSize(50);
        EXPECT_EQ(s.Host(), host50);
        EXPECT_EQ(s.Child(), child50);
        EXPECT_EQ(s.Banner(), Strip(c.edge, s.HostClient(), 50));

        // Thickness 0 gives the host back its size from before docking and leaves
        // a banner window zero pixels thick.
        s.banner.SetBannerSize(0);
        EXPECT_EQ(s.Host().Size(), CSize(300, 200));
        EXPECT_EQ(s.Child(), CPoint(10, 10));
        EXPECT_EQ(s.Banner(), Strip(c.edge, s.HostClient(), 0));
        EXPECT_TRUE(::IsWindow(s.banner.GetSafeHwnd()));
    }
}

TEST(Docking, ThicknessChangeRepaintsTheHost) {
    Scene s;
    ASSERT_TRUE(s.Attach(L));
    PnRunUntilIdle();
    RECT update;
    ASSERT_FALSE(::GetUpdateRect(s.host.GetSafeHwnd(), &update, FALSE));
    s.banner.SetBannerSize(70);
    EXPECT_TRUE(::GetUpdateRect(s.host.GetSafeHwnd(), &update, FALSE));
}

TEST(Docking, MovingBetweenEveryPairOfEdges) {
    // Each row starts from a banner docked on `from` (so the host is one of the
    // shapes of the attach table) and ends on `to`.
    struct Case {
        UINT from;
        UINT to;
        CRect host;
        CPoint child;
    } const cases[] = {
        {L, T, CRect(100, 100, 400, 350), CPoint(10, 60)}, {L, R, CRect(50, 100, 400, 300), CPoint(10, 10)},
        {L, B, CRect(100, 50, 400, 300), CPoint(10, 10)},  {R, L, CRect(150, 100, 500, 300), CPoint(60, 10)},
        {R, T, CRect(150, 100, 450, 350), CPoint(10, 60)}, {R, B, CRect(150, 50, 450, 300), CPoint(10, 10)},
        {T, L, CRect(100, 100, 450, 300), CPoint(60, 10)}, {T, R, CRect(50, 100, 400, 300), CPoint(10, 10)},
        {T, B, CRect(100, 50, 400, 300), CPoint(10, 10)},  {B, L, CRect(100, 150, 450, 350), CPoint(60, 10)},
        {B, R, CRect(50, 150, 400, 350), CPoint(10, 10)},  {B, T, CRect(100, 150, 400, 400), CPoint(10, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EdgeName(c.from)) + " to " + EdgeName(c.to));
        Scene s;
        ASSERT_TRUE(s.Attach(c.from));

        s.banner.SetPosition(c.to);
        EXPECT_EQ(s.banner.m_nPosition, c.to);
        EXPECT_EQ(s.banner.m_nSize, 50);
        EXPECT_EQ(s.Host(), c.host);
        EXPECT_EQ(s.Child(), c.child);
        EXPECT_EQ(s.Banner(), Strip(c.to, s.HostClient(), 50));
    }
}

TEST(Docking, MovingToTheCurrentEdgeDoesNothing) {
    Scene s;
    ASSERT_TRUE(s.Attach(L));
    PnRunUntilIdle();
    const CRect host = s.Host();
    // Only the low four bits name the edge.
    s.banner.SetPosition(L | 0x100);
    RECT update;
    EXPECT_FALSE(::GetUpdateRect(s.host.GetSafeHwnd(), &update, FALSE));
    EXPECT_FALSE(::GetUpdateRect(s.banner.GetSafeHwnd(), &update, FALSE));
    EXPECT_EQ(s.Host(), host);
    EXPECT_EQ(s.banner.m_nPosition, L);
}

TEST(Docking, OnlyTheHostsOwnChildrenMove) {
    Scene s;
    HWND grandchild = MakeChild(s.child, 5, 5, 10, 10);
    const CRect grandchildOnScreen = WindowRectOf(grandchild);
    ASSERT_TRUE(s.Attach(L));
    // The grandchild keeps its place inside the child and travels with it.
    EXPECT_EQ(ChildRectOf(grandchild), CRect(5, 5, 15, 15));
    EXPECT_EQ(WindowRectOf(grandchild), grandchildOnScreen + CPoint(50, 0));
}

TEST(Docking, SizeSetBeforeDockingIsWhatDockingUses) {
    Scene s;
    s.banner.SetBannerSize(30);
    EXPECT_EQ(s.banner.m_nSize, 30);
    EXPECT_EQ(s.banner.GetSafeHwnd(), nullptr);
    EXPECT_EQ(s.Host(), CRect(100, 100, 400, 300));
    ASSERT_TRUE(s.Attach(T));
    EXPECT_EQ(s.Host(), CRect(100, 100, 400, 330));
    EXPECT_EQ(s.Child(), CPoint(10, 40));
}

TEST(Docking, FitToParentRunsInsideTheResizeWithTheOldThickness) {
    Scene s;
    s.host.m_pForwardTo = &s.banner;
    ASSERT_TRUE(s.Attach(L));
    // Inside AttachToParent the host grows before the banner has a window.
    ASSERT_FALSE(s.host.m_seenThickness.empty());
    EXPECT_EQ(s.host.m_seenThickness.front(), -1);

    s.host.m_seenThickness.clear();
    s.banner.SetBannerSize(70);
    ASSERT_FALSE(s.host.m_seenThickness.empty());
    EXPECT_EQ(s.host.m_seenThickness.front(), 50);
    EXPECT_EQ(s.Banner(), Strip(L, s.HostClient(), 70));

    s.host.m_seenThickness.clear();
    s.banner.SetPosition(B);
    EXPECT_FALSE(s.host.m_seenThickness.empty());
    EXPECT_EQ(s.Banner(), Strip(B, s.HostClient(), 70));
    EXPECT_EQ(s.banner.m_nSize, 70);
}

TEST(Docking, FitToParentFollowsTheHostsNewClientArea) {
    Scene s;
    // Without a window there is nothing to fit.
    s.banner.FitToParent();
    EXPECT_EQ(s.banner.GetSafeHwnd(), nullptr);

    ASSERT_TRUE(s.Attach(R));
    s.host.SetWindowPos(nullptr, 0, 0, 500, 260, SWP_NOZORDER | SWP_NOMOVE);
    const CRect host = s.Host();
    const CPoint child = s.Child();
    s.banner.FitToParent();
    EXPECT_EQ(s.Banner(), Strip(R, s.HostClient(), 50));
    EXPECT_EQ(s.Host(), host);
    EXPECT_EQ(s.Child(), child);
}

TEST(Docking, RefusedParentsChangeNothing) {
    Scene s;
    EXPECT_FALSE(s.banner.AttachToParent(nullptr, L, kBannerId));
    CWnd windowless;
    EXPECT_FALSE(s.banner.AttachToParent(&windowless, T, kBannerId));
    EXPECT_EQ(s.banner.m_pParent, nullptr);
    EXPECT_EQ(s.banner.m_nPosition, 0u);
    EXPECT_EQ(s.banner.GetSafeHwnd(), nullptr);
    EXPECT_EQ(s.Host(), CRect(100, 100, 400, 300));
}

TEST(Docking, SecondDockingIsRefused) {
    Scene s;
    ASSERT_TRUE(s.Attach(L));
    const CRect host = s.Host();
    EXPECT_FALSE(s.banner.AttachToParent(&s.host, T, kBannerId));
    EXPECT_EQ(s.Host(), host);
    EXPECT_EQ(s.banner.m_nPosition, L);
    EXPECT_EQ(s.Child(), CPoint(60, 10));
}

// Several edge flags at once dock on the first of left, right, top and bottom:
// the host grows, the children move and the banner lies exactly as on that edge
// alone, when docking, changing the thickness and leaving for another edge.
TEST(Docking, SeveralEdgesDockOnTheFirstOfLeftRightTopBottom) {
    struct Case {
        UINT position;
        UINT edge;
    } const cases[] = {
        {L | R, L}, {L | T, L}, {R | T, R}, {R | B, R}, {T | B, T}, {R | T | B, R}, {L | R | T | B, L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        Scene expected;
        Scene s;
        ASSERT_TRUE(expected.Attach(c.edge));
        ASSERT_TRUE(s.Attach(c.position));
        auto same = [&] {
            EXPECT_EQ(s.Host(), expected.Host());
            EXPECT_EQ(s.Child(), expected.Child());
            EXPECT_EQ(s.Banner(), expected.Banner());
        };
        same();
        s.banner.SetBannerSize(70);
        expected.banner.SetBannerSize(70);
        same();
        const UINT other = c.edge == B ? T : B;
        s.banner.SetPosition(other);
        expected.banner.SetPosition(other);
        same();
    }
}

// Without an edge the banner covers the client area and makes no room.
TEST(Docking, NoEdgeCoversTheClientAreaAndMovesNothing) {
    Scene s;
    ASSERT_TRUE(s.Attach(0x100));
    EXPECT_EQ(s.Host(), CRect(100, 100, 400, 300));
    EXPECT_EQ(s.Child(), CPoint(10, 10));
    EXPECT_EQ(s.Banner(), s.HostClient());

    Scene docked;
    ASSERT_TRUE(docked.Attach(L));
    docked.banner.SetPosition(0);
    EXPECT_EQ(docked.Host(), CRect(100, 100, 400, 300));
    EXPECT_EQ(docked.Child(), CPoint(10, 10));
    EXPECT_EQ(docked.Banner(), docked.HostClient());
    EXPECT_EQ(docked.banner.m_nSize, 50);
}

TEST(Docking, LayoutOperationsOnAnUndockedBannerDoNothing) {
    Scene s;
    s.banner.SetPosition(T);
    s.banner.FitToParent();
    EXPECT_EQ(s.banner.m_nPosition, 0u);
    EXPECT_EQ(s.banner.GetSafeHwnd(), nullptr);
    EXPECT_EQ(s.Host(), CRect(100, 100, 400, 300));
}

// A thickness near the largest int (the tester's size field can hold one) must
// neither wrap round nor crash: sums saturate and the window system caps sizes.
TEST(Docking, HugeThicknessSaturatesAndNothingBreaks) {
    for (UINT edge : {L, T, R, B}) {
        SCOPED_TRACE(EdgeName(edge));
        Scene s;
        const size_t drawingObjects = PnLiveDrawingObjects();
        ASSERT_TRUE(s.Attach(edge));

        s.banner.SetBannerSize(INT_MAX);
        PnRunUntilIdle();
        EXPECT_EQ(s.banner.m_nSize, INT_MAX);
        const CRect host = s.Host();
        EXPECT_GT(host.Width(), 0);
        EXPECT_GT(host.Height(), 0);
        EXPECT_LE(host.Width(), PN_MAX_WINDOW_EXTENT);
        EXPECT_LE(host.Height(), PN_MAX_WINDOW_EXTENT);
        // Whatever the cap, the banner's window is never turned inside out.
        const CRect banner = s.Banner();
        EXPECT_GE(banner.Width(), 0);
        EXPECT_GE(banner.Height(), 0);

        s.banner.SetBannerSize(INT_MAX - 1);
        s.banner.SetPosition(edge == L ? T : L);
        s.banner.SetBannerSize(50);
        PnRunUntilIdle();
        EXPECT_EQ(s.banner.m_nSize, 50);
        EXPECT_EQ(PnLiveDrawingObjects(), drawingObjects);
    }
}

// However large a thickness was asked for, going back to an ordinary one gives
// the host and its children back their places: nothing of the layout is lost.
TEST(Docking, HugeThicknessIsUndoneExactly) {
    for (UINT edge : {L, T, R, B}) {
        for (int huge : {INT_MAX, 40000, PN_MAX_WINDOW_EXTENT}) {
            SCOPED_TRACE(testing::Message() << EdgeName(edge) << ", " << huge);
            Scene s;
            ASSERT_TRUE(s.Attach(edge));
            const CRect host = s.Host();
            const CPoint child = s.Child();
            const CRect banner = s.Banner();

            s.banner.SetBannerSize(huge);
            EXPECT_EQ(s.Host().Width(), (edge & (L | R)) ? PN_MAX_WINDOW_EXTENT : 300);
            EXPECT_EQ(s.Host().Height(), (edge & (T | B)) ? PN_MAX_WINDOW_EXTENT : 200);
            // The banner takes all the room the host could grow by.
            const CRect grown = s.Banner();
            EXPECT_EQ((edge & (L | R)) ? grown.Width() : grown.Height(),
                      PN_MAX_WINDOW_EXTENT - ((edge & (L | R)) ? 300 : 200));

            s.banner.SetBannerSize(50);
            EXPECT_EQ(s.Host(), host);
            EXPECT_EQ(s.Child(), child);
            EXPECT_EQ(s.Banner(), banner);

            s.banner.SetBannerSize(huge);
            s.banner.SetPosition(edge == L ? B : L);
            s.banner.SetPosition(edge);
            s.banner.SetBannerSize(50);
            EXPECT_EQ(s.Child(), child);
            EXPECT_EQ(s.Host().Size(), host.Size());
        }
    }
}

// A negative thickness has nothing to take away from: the banner lies zero
// pixels thick and the layout is the one from before docking.
TEST(Docking, NegativeThicknessLiesFlat) {
    Scene s;
    ASSERT_TRUE(s.Attach(L));
    s.banner.SetBannerSize(-20);
    EXPECT_EQ(s.banner.m_nSize, -20);
    EXPECT_EQ(s.Host(), CRect(100, 100, 400, 300));
    EXPECT_EQ(s.Child(), CPoint(10, 10));
    EXPECT_EQ(s.Banner().Width(), 0);
    s.banner.SetBannerSize(50);
    EXPECT_EQ(s.Host(), CRect(100, 100, 450, 300));
    EXPECT_EQ(s.Child(), CPoint(60, 10));
}

TEST(Docking, HugeThicknessBeforeDocking) {
    Scene s;
    s.banner.SetBannerSize(INT_MAX);
    ASSERT_TRUE(s.Attach(L));
    PnRunUntilIdle();
    EXPECT_GT(s.Host().Width(), 300);
    EXPECT_GE(s.Banner().Width(), 0);
    EXPECT_EQ(s.Child().y, 10);
}

} // namespace
