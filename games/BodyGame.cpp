/*
 * Moves an endless path of blocks down past a figure the player drags, and calls die() when the
 * figure touches a hidden block. Two grids of 50 rows take turns: one that has sunk out of view is
 * set on top of the other and refilled. A refill runs from arrange through genBlockSeries to
 * seriesRows; they share m_rowCount, the next free row, and m_pathColumn and m_pendingRows, which
 * hand the path from one grid to the next. The grids must therefore be filled in the order in
 * which they scroll in.
 */
#include "games/BodyGame.h"

#include <algorithm>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "games/GameCatalogue.h"
#include "games/Scenery.h"
#include "games/WorldDump.h"

using namespace pm;

// The box used for the drag limits and the hole test, whatever the size of the figure's image.
const Size BodyGame::kBodyRoleSize(24, 24);
const Size BodyGame::kBodyCellSize(70, 70);

namespace {

// The figure's box starts at 188 to 212, across rows 2 and 3 (140 to 280), both fully shown.
constexpr float kRoleY = 200;
constexpr float kFirstScoreDelay = 2.0f;  // seconds
constexpr float kScorePeriod = 1.0f;
constexpr int kStartRows = 5;     // fully shown under the figure
constexpr int kCorridorEnd = 10;  // rows 5 to 9: column 5 only
constexpr int kMiddleColumn = 5;
// No column equals 5.5, so columns 0 to 5 run right and 6 to 10 run left. With a run of at most 5
// columns the path ends no farther than column 9 or column 2, inside the grid.
constexpr float kMiddle = 5.5f;  // a series bends toward it

constexpr int kZBackground = -1;
constexpr int kZRole = 1;

constexpr float kDeathJumpTime = 0.8f;

}  // namespace

BodyGame::BodyGame() : MiniGame(tFrameSettings(kGameBody).icon(50, 66)) {}

bool BodyGame::init() {
    if (!initFrame()) return false;
    const float w = m_winSize.width, h = m_winSize.height;

    genStrip(ScrollAxis::Y, "body_bg.png", Vec2(0.5f * w, 0.5f * h), kZBackground, {2.0f, false},
             m_pBackground1, m_pBackground2);

    chooseRole();
    m_pRole = Global::GetInstance()->genRole(0.06f, false);
    // The drag and the hole test use m_pRole without a null check, so an empty sprite stands in
    // when no role comes back.
    if (!m_pRole) m_pRole = Sprite::create();
    m_pRole->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_pRole->setPosition(0.5f * w, kRoleY);
    addChild(m_pRole, kZRole);

    initHud();

    // 50 rows of 70 make 3500. This must be set before genBlocks, which places grid B at that
    // height.
    m_gridHeight = kBodyGridRows * static_cast<int>(kBodyCellSize.height);
    genBlocks();
    m_scoreClock = ScoreClock(kFirstScoreDelay, kScorePeriod);
    m_state = kStateReady;
    return true;
}

// Sets both references it is given: the new node and a table of its blocks by row and column. The
// table holds plain pointers; the blocks live as children of the grid, so they must not be removed
// from it while the table is in use.
void BodyGame::buildGrid(Node*& grid, tBlocks& rows, float y) {
    grid = Node::create();
    grid->setPosition(0, y);
    addChild(grid);
    // Column 5 sits on the window's centre line.
    const float x0 = 0.5f * m_winSize.width - (kBodyGridColumns * 0.5f - 0.5f) * kBodyCellSize.width;
    rows.assign(kBodyGridRows, std::vector<Sprite*>(kBodyGridColumns, nullptr));
    for (int row = 0; row < kBodyGridRows; ++row) {
        for (int column = 0; column < kBodyGridColumns; ++column) {
            Sprite* block = spriteOrEmpty("body_block.png");
            // Row 0 has its centre at 35, which makes the grid's own y its bottom edge.
            block->setPosition(x0 + kBodyCellSize.width * column,
                               0.5f * kBodyCellSize.height + kBodyCellSize.height * row);
            grid->addChild(block);
            rows[row][column] = block;
        }
    }
}

// Grid A comes first, because filling B takes up the rows and the path column that A left over.
void BodyGame::genBlocks() {
    buildGrid(m_pGridA, m_blocksA, 0);
    arrangeFirst();
    buildGrid(m_pGridB, m_blocksB, static_cast<float>(m_gridHeight));
    arrange(false);
}

// Only turns blocks on, so the caller must have hidden the row beforehand. Columns outside 0 to 10
// are skipped; the row number is not checked.
void BodyGame::showRow(bool gridA, int row, const tRow& columns) {
    for (int column : columns) {
        if (column >= 0 && column < kBodyGridColumns) blocks(gridA)[row][column]->setVisible(true);
    }
}

void BodyGame::arrangeFirst() {
    for (auto& row : m_blocksA) {
        for (Sprite* block : row)
            block->setVisible(false);
    }
    m_rowCount = 0;
    for (int row = 0; row < kStartRows; ++row) {
        for (Sprite* block : m_blocksA[row])
            block->setVisible(true);
    }
    for (int row = kStartRows; row < kCorridorEnd; ++row)
        m_blocksA[row][kMiddleColumn]->setVisible(true);
    // The first random series looks at row 9, where only column 5 is shown, so it starts there.
    m_rowCount = kCorridorEnd;
    while (m_rowCount <= kBodyGridRows - 1)
        genBlockSeries(true);
}

void BodyGame::arrange(bool gridA) {
    for (auto& row : blocks(gridA)) {
        for (Sprite* block : row)
            block->setVisible(false);
    }
    m_rowCount = 0;
    for (const tRow& row : m_pendingRows) {
        // A series is at most six rows, so the carry never fills a grid; the guard is for safety.
        if (m_rowCount > kBodyGridRows - 1) break;
        showRow(gridA, m_rowCount, row);
        ++m_rowCount;
    }
    // Must be emptied before the loop below, which may add the overflow meant for the next grid;
    // otherwise old rows would be laid twice.
    m_pendingRows.clear();
    while (m_rowCount <= kBodyGridRows - 1)
        genBlockSeries(gridA);
}

// A series goes up in column s for k rows, crosses sideways in row k over len columns, then goes
// on up in the last of them. With s = 5, n = 5, k = 2 and len = 3 the rows are {5}, {5}, {5, 6,
// 7}, {7}, {7}.
std::vector<BodyGame::tRow> BodyGame::seriesRows(int s) {
    const int step = s > kMiddle ? -1 : 1;
    const int n = Utility::randomInt(4, 6);
    int k = Utility::randomInt(n / 2 - 2, n / 2 + 1);
    // Leaves at least one row after the crossing, so a series ends in a single column. For n = 4 a
    // drawn k of 3 becomes 2.
    if (k >= n - 1) k = n - 2;
    const int len = Utility::randomInt(2, 5);
    bool thick = false;
    // A crossing two rows high needs k to be at most n - 4, which still leaves two rows above it.
    if (k < n - 3) thick = Utility::randomInt(0, 100) > 60;

    const int end = s + step * (len - 1);
    std::vector<tRow> rows;
    for (int i = 0; i < n; ++i) {
        if (i < k) {
            rows.push_back({s});
        } else if (i == k || (thick && i == k + 1)) {
            tRow run;
            for (int j = 0; j < len; ++j)
                run.push_back(s + step * j);
            rows.push_back(run);
        } else {
            rows.push_back({end});
        }
    }
    return rows;
}

void BodyGame::genBlockSeries(bool gridA) {
    int s = m_pathColumn;
    // Joins the series to a column shown in the row below. An empty grid has no such row, so the
    // column last laid in the other grid is used.
    if (m_rowCount != 0) {
        tRow shown;
        const std::vector<Sprite*>& below = blocks(gridA)[m_rowCount - 1];
        for (int column = 0; column < kBodyGridColumns; ++column) {
            if (below[column]->isVisible()) shown.push_back(column);
        }
        if (!shown.empty()) s = shown[Utility::randomInt(0, static_cast<int>(shown.size()) - 1)];
    }

    for (const tRow& row : seriesRows(s)) {
        // With 48 rows filled, a series of 5 puts two rows here and carries three over. The path
        // column follows only the rows laid in this grid.
        if (m_rowCount > kBodyGridRows - 1) {
            m_pendingRows.push_back(row);
            continue;
        }
        showRow(gridA, m_rowCount, row);
        m_pathColumn = row.front();
        ++m_rowCount;
    }
}

void BodyGame::onTouchMoved(Touch* touch, Event*) {
    if (m_state != kStatePlaying || !touch) return;
    // Adds the finger's movement instead of taking its place, so the figure keeps its distance
    // from the finger. The limits below keep its whole box in the visible area.
    Vec2 p = m_pRole->getPosition() + (touch->getLocation() - touch->getPreviousLocation());
    const float halfW = 0.5f * kBodyRoleSize.width, halfH = 0.5f * kBodyRoleSize.height;
    const float left = m_visibleOrigin.x, bottom = m_visibleOrigin.y;
    const float right = left + m_visibleSize.width, top = bottom + m_visibleSize.height;
    p.x = std::min(std::max(p.x, left + halfW), right - halfW);
    p.y = std::min(std::max(p.y, bottom + halfH), top - halfH);
    m_pRole->setPosition(p);
}

void BodyGame::scroll() {
    windowStrip(ScrollAxis::Y).scroll(m_pBackground1, m_pBackground2, kScrollSpeed);

    // The grids wrap a whole grid late, not half a window: a grid is refilled only once it is
    // wholly below the window, out of sight.
    for (Node* grid : {m_pGridA, m_pGridB})
        grid->setPositionY(grid->getPositionY() - kScrollSpeed);
    const float height = static_cast<float>(m_gridHeight);
    // The grids lie about one height apart, so one wrap a frame is enough. The point taken off
    // makes them overlap slightly: with B at -1, A goes to 3498 while B's top is at 3499.
    if (m_pGridA->getPositionY() < -height) {
        m_pGridA->setPositionY(m_pGridB->getPositionY() + height - 1);
        arrange(true);
    } else if (m_pGridB->getPositionY() < -height) {
        m_pGridB->setPositionY(m_pGridA->getPositionY() + height - 1);
        arrange(false);
    }
}

// Tests the figure's box against the hidden blocks of both grids, since it can straddle the seam
// between them.
bool BodyGame::onHole() const {
    const Vec2 role = m_pRole->getPosition();
    const Rect box(role.x - 0.5f * kBodyRoleSize.width, role.y - 0.5f * kBodyRoleSize.height,
                   kBodyRoleSize.width, kBodyRoleSize.height);
    const float halfW = 0.5f * kBodyCellSize.width, halfH = 0.5f * kBodyCellSize.height;
    bool hit = false;
    for (Node* grid : {m_pGridA, m_pGridB}) {
        // The grids are neither scaled nor turned, so a block's window position is an offset.
        const Vec2 origin = grid->convertToWorldSpace(Vec2::ZERO);
        for (Node* block : grid->getChildren()) {
            if (block->isVisible()) continue;
            const Vec2 at = origin + block->getPosition();
            if (Rect(at.x - halfW, at.y - halfH, kBodyCellSize.width, kBodyCellSize.height)
                    .intersectsRect(box))
                hit = true;
        }
    }
    return hit;
}

void BodyGame::update(float) {
    if (m_state != kStatePlaying) return;

    tickInvincible();
    if (m_scoreClock.tick()) addPoint();

    // The scroll comes before the test, so the figure is judged against the positions this frame
    // will show.
    scroll();
    if (onHole()) die();
}

void BodyGame::deathMotion() {
    jumpOff(kDeathJumpTime);
}

void BodyGame::dumpWorld(WorldWriter& world) const {
    world.node("background1", m_pBackground1);
    world.node("background2", m_pBackground2);
    world.node("gridA", m_pGridA);
    world.node("gridB", m_pGridB);
    // Only the rows on screen, each with the columns of its path.
    struct tShownRow {
        int row;
        float y;
        tRow columns;
    };
    auto onScreen = [this](const Node* grid, const tBlocks& rows) {
        std::vector<tShownRow> out;
        const float gridY = grid->getPositionY();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const float y = gridY + rows[r][0]->getPositionY();
            // A row is left out only when its whole 70-point height is outside the window; one
            // with its centre at -35 still counts.
            if (y + 0.5f * kBodyCellSize.height < 0 || y - 0.5f * kBodyCellSize.height > m_winSize.height)
                continue;
            tShownRow shown{r, y, {}};
            for (int c = 0; c < kBodyGridColumns; ++c) {
                // Read back from the blocks themselves, so the dump shows what the hole test sees.
                if (rows[r][c]->isVisible()) shown.columns.push_back(c);
            }
            out.push_back(shown);
        }
        return out;
    };
    auto writeRow = [](WorldWriter& w, const tShownRow& row) {
        w.integer("row", row.row);
        w.number("y", row.y);
        w.numbers("columns", row.columns);
    };
    world.list("blocksA", onScreen(m_pGridA, m_blocksA), writeRow);
    world.list("blocksB", onScreen(m_pGridB, m_blocksB), writeRow);
    world.integer("gridHeight", m_gridHeight);
    world.integer("rowCount", m_rowCount);
    world.integer("pathColumn", m_pathColumn);
    world.list("pendingRows", m_pendingRows,
               [](WorldWriter& w, const tRow& row) { w.numbers("columns", row); });
    world.number("scoreTime", m_scoreClock.left());
}
