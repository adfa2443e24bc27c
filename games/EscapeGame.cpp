/*
 * Runs an arena game: squares bounce inside an outer box while the player drags a figure that must
 * stay inside a smaller one. init fixes the centre and the half sizes, which the placing, the
 * bouncing and the hit tests all measure from. While playing, update ticks the score clock, moves
 * every square one fixed step, tests each against the figure and ends with at most one die().
 * Touches move the figure without any bound; leaving the inner box is noticed in the next update.
 */
#include "games/EscapeGame.h"

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "games/GameCatalogue.h"
#include "games/WorldDump.h"

using namespace pm;

namespace {

constexpr float kArenaDrop = 80;
constexpr float kOuterHalf = 300;
constexpr float kInnerHalf = 250;
constexpr float kSquareInset = 20;      // squares start this far inside the inner box's corners
constexpr int kFirstSpeed = 200;        // times the direction's length (about 1.166)
// Negative, so the star drifts against the finger: a drag of 50 to the right moves it 5 to the
// left.
constexpr float kStarParallax = -0.1f;  // of the drag
constexpr float kScorePeriod = 2.0f;    // seconds
constexpr float kFlashFade = 0.1f;

constexpr int kZRole = 3;
constexpr int kZArena = 10;

}  // namespace

EscapeGame::EscapeGame() : MiniGame(tFrameSettings(kGameEscape).icon(40, 56)) {}

bool EscapeGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    Sprite* background = spriteOrEmpty("escape_bg.png");
    background->setScale(2.0f);
    background->setPosition(0.5f * w, 0.5f * h);
    addChild(background);

    m_pStar = spriteOrEmpty("escape_star.png");
    m_pStar->setScale(2.0f);
    m_pStar->setPosition(0.5f * w, 0.5f * h);
    addChild(m_pStar);

    // Set before anything is placed, since the figure, both boxes and the squares take their
    // positions from it.
    m_center = Vec2(0.5f * w, 0.5f * h - kArenaDrop);

    chooseRole();
    m_pRole = genRoleOrEmpty(0);
    m_pRole->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_pRole->setPosition(m_center);
    addChild(m_pRole, kZRole);

    initHud();
    m_state = kStateReady;

    m_innerHalf = Size(kInnerHalf, kInnerHalf);
    m_outerHalf = Size(kOuterHalf, kOuterHalf);

    for (const char* frame : {"escape_outer.png", "escape_inner.png"}) {
        Sprite* box = spriteOrEmpty(frame);
        box->setPosition(m_center);
        addChild(box, kZArena);
    }

    // Reads m_center and m_innerHalf, so it must come after both are set.
    genSquares();
    m_scoreClock = ScoreClock(kScorePeriod, kScorePeriod);
    return true;
}

// The direction's length counts toward the speed. The first call passes (0.6, -1) and 200, giving
// (120, -200), about 233 points a second; bounces pass a unit vector, so there the drawn speed is
// the real one.
void EscapeGame::assginVelocity(tSquare& square, Vec2 direction, int speed) {
    square.velocity = direction * static_cast<float>(speed);
}

void EscapeGame::genSquares() {
    const Vec2 c = m_center;
    const float inner = m_innerHalf.width;
    struct Start {
        float sx, sy;  // which corner of the inner box
        Vec2 direction;
    };
    // Squares in opposite corners get opposite directions, so the start is symmetric about the
    // centre: the two on the left fly down, the two on the right fly up.
    const Start starts[] = {
        {-1, -1, Vec2(0.6f, -1)},
        {-1, 1, Vec2(-0.6f, -1)},
        {1, 1, Vec2(-0.6f, 1)},
        {1, -1, Vec2(0.6f, 1)},
    };
    for (const Start& start : starts) {
        tSquare square;
        square.pSprite = spriteOrEmpty("escape_obs.png");
        square.pFlash = spriteOrEmpty("escape_obs_white.png");
        const Size size = square.pSprite->getContentSize();
        // A child's position is measured from its parent's lower left corner, so half the size
        // centres the flash on the square.
        square.pFlash->setPosition(0.5f * size.width, 0.5f * size.height);
        square.pFlash->setOpacity(0);
        square.pSprite->addChild(square.pFlash);

        assginVelocity(square, start.direction, kFirstSpeed);
        // Taken from the art's width, unlike the hit tests, which use kSquareHalf. Art 64 wide
        // gives 32 + 20 = 52, so the square starts 198 from the centre on each axis.
        const float b = 0.5f * size.width + kSquareInset;
        square.pSprite->setPosition(c.x + start.sx * (inner - b), c.y + start.sy * (inner - b));
        addChild(square.pSprite);
        m_squares.push_back(square);
    }
}

void EscapeGame::onTouchMoved(Touch* touch, Event*) {
    if (m_state != kStatePlaying || !touch) return;
    const Vec2 d = touch->getLocation() - touch->getPreviousLocation();
    m_pRole->setPosition(m_pRole->getPosition() + d);
    m_pStar->setPosition(m_pStar->getPosition() + d * kStarParallax);
}

// The walls are the outer box drawn in by half a square, so a square's centre stays within 300 -
// 32 = 268 of the arena's centre on each axis.
bool EscapeGame::moveSquare(tSquare& square) {
    Vec2 next = square.pSprite->getPosition() + square.velocity * kFrameStep;
    const float left = m_center.x - m_outerHalf.width + kSquareHalf;
    const float right = m_center.x + m_outerHalf.width - kSquareHalf;
    const float bottom = m_center.y - m_outerHalf.height + kSquareHalf;
    const float top = m_center.y + m_outerHalf.height - kSquareHalf;

    bool bounced = false;
    // Only the sign flips, so the slope holds for ever; the speed is drawn anew per wall.
    auto bounce = [&](float& component, float& position, float wall) {
        // component refers into square.velocity, so the flip must come before the normalizing
        // below, which reads the whole vector. (120, -200) at the floor becomes (120, 200), and a
        // draw of 350 makes it about (180, 300).
        component = -component;
        // Back onto the wall: after a fast approach and a slow draw, the next step might not bring
        // the square inside again, and the sign would flip a second time.
        position = wall;
        assginVelocity(square, square.velocity.getNormalized(),
                       Utility::randomInt(kBounceSpeedMin, kBounceSpeedMax));
        bounced = true;
    };
    // The axes are tested apart, so a square reaching a corner turns on both in one frame; the
    // speed is then drawn twice and the second draw stands.
    if (next.x < left) bounce(square.velocity.x, next.x, left);
    if (next.x > right) bounce(square.velocity.x, next.x, right);
    if (next.y < bottom) bounce(square.velocity.y, next.y, bottom);
    if (next.y > top) bounce(square.velocity.y, next.y, top);

    square.pSprite->setPosition(next);
    return bounced;
}

// The figure's centre may be up to 250 - 50 = 200 from the arena's centre on each axis; exactly
// 200 is still inside.
bool EscapeGame::roleOutside() const {
    const Vec2 p = m_pRole->getPosition();
    const float reachX = m_innerHalf.width - kRoleMargin;
    const float reachY = m_innerHalf.height - kRoleMargin;
    return p.x < m_center.x - reachX || p.x > m_center.x + reachX || p.y > m_center.y + reachY ||
           p.y < m_center.y - reachY;
}

void EscapeGame::update(float) {
    if (m_state != kStatePlaying) return;

    tickInvincible();
    // Ticked before the hit test, so a point falling due in the frame of a hit is still added.
    if (m_scoreClock.tick()) addPoint();

    const Vec2 role = m_pRole->getPosition();
    const Rect roleBox(role.x - kRoleHalf, role.y - kRoleHalf, 2 * kRoleHalf, 2 * kRoleHalf);
    // Gathered over the whole loop instead of calling die() inside it, so the remaining squares
    // still move and two hits in one frame count once.
    bool hit = false;
    for (tSquare& square : m_squares) {
        if (moveSquare(square)) {
            square.pFlash->setOpacity(255);
            square.pFlash->runAction(FadeOut::create(kFlashFade));
        }
        const Vec2 at = square.pSprite->getPosition();
        // Boxes of half sizes 32 and 25 overlap when the centres are less than 57 apart on both
        // axes: 50 across and 40 up is a hit, 60 across is not, whatever the height.
        const Rect box(at.x - kSquareHalf, at.y - kSquareHalf, 2 * kSquareHalf, 2 * kSquareHalf);
        if (box.intersectsRect(roleBox)) hit = true;
    }

    if (roleOutside() || hit) die();
}

void EscapeGame::dumpWorld(WorldWriter& world) const {
    world.node("star", m_pStar);
    world.object("center", [&](WorldWriter& w) {
        w.number("x", m_center.x);
        w.number("y", m_center.y);
    });
    auto size = [](const Size& half) {
        // Captured by value, because this writer runs after size() has returned.
        return [half](WorldWriter& w) {
            w.number("width", half.width);
            w.number("height", half.height);
        };
    };
    world.object("outerHalf", size(m_outerHalf));
    world.object("innerHalf", size(m_innerHalf));
    world.list("squares", m_squares, [](WorldWriter& w, const tSquare& square) {
        w.node("sprite", square.pSprite);
        w.object("velocity", [&](WorldWriter& v) {
            v.number("x", square.velocity.x);
            v.number("y", square.velocity.y);
        });
        w.node("flash", square.pFlash);
    });
    world.number("scoreTime", m_scoreClock.left());
}
