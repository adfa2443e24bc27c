#pragma once

#include <vector>

#include "games/MiniGame.h"

// The path keeper: a grid of blocks scrolls down, only a winding path of them is shown, and the
// player drags the figure to stay on it; a hidden cell under the figure costs a life. Two grids
// take turns, the rows one overflows opening the next, so the path never ends.
class BodyGame : public MiniGame {
public:
    // The rules of the scroll, per frame: the grids and the background alike.
    static constexpr float kScrollSpeed = 3.0000002f;  // points a frame, world and background alike

    static const pm::Size kBodyRoleSize;
    static constexpr int kBodyGridColumns = 11;
    static constexpr int kBodyGridRows = 50;
    static const pm::Size kBodyCellSize;

    // Columns of one path row, in the order they were laid.
    using tRow = std::vector<int>;
    // Blocks of one grid: rows from the bottom, each with its 11 blocks from the left.
    using tBlocks = std::vector<std::vector<pm::Sprite*>>;

    static pm::Scene* createScene() { return createSceneOf<BodyGame>(); }
    static BodyGame* create() { return createOf<BodyGame>(); }

    BodyGame();
    bool init() override;
    void update(float dt) override;
    void onTouchMoved(pm::Touch* touch, pm::Event* event) override;
    void dumpWorld(WorldWriter& world) const override;

    // Both grids and their first paths.
    void genBlocks();
    // The starting area, the corridor and the first path, in grid A.
    void arrangeFirst();
    // Clears a grid (true: A) and refills its path, the carried-over rows first.
    void arrange(bool gridA);
    // Appends one random series of rows to a grid, carrying rows past its top over.
    void genBlockSeries(bool gridA);
    // The rows of one series from start column s, drawn at random.
    static std::vector<tRow> seriesRows(int s);

    pm::Node* getGrid(bool gridA) const { return gridA ? m_pGridA : m_pGridB; }
    const tBlocks& getBlocks(bool gridA) const { return gridA ? m_blocksA : m_blocksB; }
    const std::vector<tRow>& getPendingRows() const { return m_pendingRows; }
    int getRowCount() const { return m_rowCount; }
    int getPathColumn() const { return m_pathColumn; }
    int getGridHeight() const { return m_gridHeight; }
    float getScoreTime() const { return m_scoreClock.left(); }
    pm::Sprite* getBackground(int i) const { return i == 0 ? m_pBackground1 : m_pBackground2; }

protected:
    void deathMotion() override;

private:
    tBlocks& blocks(bool gridA) { return gridA ? m_blocksA : m_blocksB; }
    void buildGrid(pm::Node*& grid, tBlocks& blocks, float y);
    void showRow(bool gridA, int row, const tRow& columns);
    void scroll();
    bool onHole() const;

    pm::Sprite* m_pBackground1 = nullptr;  // children
    pm::Sprite* m_pBackground2 = nullptr;
    pm::Node* m_pGridA = nullptr;  // children, each holding its blocks
    pm::Node* m_pGridB = nullptr;
    tBlocks m_blocksA;
    tBlocks m_blocksB;
    int m_gridHeight = 0;
    int m_rowCount = 0;
    int m_pathColumn = 0;
    std::vector<tRow> m_pendingRows;
    ScoreClock m_scoreClock;
};
