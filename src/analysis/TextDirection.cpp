#include "analysis/TextDirection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace analysis {

namespace {

constexpr int kMinPiece = 3;            // pixels: a smaller piece is a speck
constexpr double kMaxPieceShare = 0.5;  // of the region's shorter side: a larger piece is a table
constexpr double kLineAspect = 6;       // a piece this much longer than wide is a rule's piece
constexpr double kShapeSize = 0.5;      // of a character: a piece at least this thick is text
constexpr double kCharacterQuantile = 0.75;  // of the pieces' sizes: a character's size
constexpr double kJoinShare = 0.4;           // of a character's size: pieces this close join
constexpr double kMinReach = 2;              // pixels
constexpr double kRunAspect = 1.8;           // a line of text is this much longer than high
constexpr double kMinRun = 1.5;              // and as long as this many characters
constexpr int kMinVotes = 3;                 // lines of text a direction needs
constexpr int kMajority = 3;                 // and how many times the other direction's count
constexpr int kSureVotes = 6;                // lines of text that make a direction sure
constexpr int kSureMajority = 4;             // with this many times the other direction's count

struct Run {
    int y, from, to;
};

struct Box {
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int Size() const { return std::max(Width(), Height()); }
};

class Parents {
  public:
    explicit Parents(size_t n) : parent_(n) {
        std::iota(parent_.begin(), parent_.end(), size_t{0});
    }
    size_t Root(size_t i) {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void Join(size_t a, size_t b) {
        a = Root(a);
        b = Root(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

  private:
    std::vector<size_t> parent_;
};

// The first inked position from `i` on in row[0 .. size), skipping paper eight bytes at a time.
int NextInk(const std::uint8_t* row, int i, int size) {
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + i, sizeof word);
        if (word != 0) break;
    }
    while (i < size && row[i] == 0)
        ++i;
    return i;
}

// The region's ink grown by a pixel all round: the strokes of a small character (a thin font at
// 100 dpi) touch, so that a character is one piece or a few.
std::vector<std::uint8_t> Grown(const BinaryMatrix& ink, const QRect& r) {
    const int w = r.width(), h = r.height();
    std::vector<std::uint8_t> across(static_cast<size_t>(w) * h), grown(across.size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = ink.Row(r.top() + y) + r.left();
        std::uint8_t* out = across.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = in[x] | (x > 0 ? in[x - 1] : 0) | (x + 1 < w ? in[x + 1] : 0);
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* mid = across.data() + static_cast<size_t>(y) * w;
        const std::uint8_t* up = y > 0 ? mid - w : mid;
        const std::uint8_t* down = y + 1 < h ? mid + w : mid;
        std::uint8_t* out = grown.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = up[x] | mid[x] | down[x];
    }
    return grown;
}

// The 8-connected pieces of the grown ink in the region, as boxes in the region's coordinates.
std::vector<Box> Pieces(const BinaryMatrix& ink, const QRect& r) {
    const std::vector<std::uint8_t> grown = Grown(ink, r);
    std::vector<Run> runs;
    std::vector<size_t> rowStart;  // index of each row's first run
    const int width = r.width();
    for (int y = 0; y < r.height(); ++y) {
        rowStart.push_back(runs.size());
        const std::uint8_t* row = grown.data() + static_cast<size_t>(y) * width;
        for (int x = NextInk(row, 0, width); x < width;) {
            int end = x;
            while (end + 1 < width && row[end + 1] != 0)
                ++end;
            runs.push_back({y, x, end});
            x = NextInk(row, end + 1, width);
        }
    }
    rowStart.push_back(runs.size());
    Parents parents(runs.size());
    for (size_t row = 1; row + 1 < rowStart.size(); ++row) {
        size_t above = rowStart[row - 1];
        const size_t aboveEnd = rowStart[row];
        for (size_t i = rowStart[row]; i < rowStart[row + 1]; ++i) {
            while (above < aboveEnd && runs[above].to < runs[i].from - 1)
                ++above;
            for (size_t j = above; j < aboveEnd && runs[j].from <= runs[i].to + 1; ++j)
                parents.Join(i, j);
        }
    }
    std::vector<Box> boxes;
    std::vector<long> boxOf(runs.size(), -1);
    for (size_t i = 0; i < runs.size(); ++i) {
        const size_t root = parents.Root(i);
        if (boxOf[root] < 0) {
            boxOf[root] = static_cast<long>(boxes.size());
            boxes.push_back({runs[i].from, runs[i].y, runs[i].to, runs[i].y});
        }
        Box& b = boxes[static_cast<size_t>(boxOf[root])];
        b.left = std::min(b.left, runs[i].from);
        b.right = std::max(b.right, runs[i].to);
        b.bottom = std::max(b.bottom, runs[i].y);
    }
    return boxes;
}

// The middle part of the region, of at most `maxPixels`.
QRect Middle(const QRect& r, long long maxPixels) {
    const double area = double(r.width()) * r.height();
    if (area <= double(maxPixels)) return r;
    const double scale = std::sqrt(double(maxPixels) / area);
    const int w = std::max(1, static_cast<int>(r.width() * scale));
    const int h = std::max(1, static_cast<int>(r.height() * scale));
    return {r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h};
}

double Quantile(std::vector<int> values, double share) {
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<long>(share * (values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The pieces (sorted by their left edges) joined where they lie within `reach` of each other,
// both ways: groups, each with its box, its count of pieces and its count of pieces as thick as
// text is (kShapeSize of `character` across at least), unlike the pieces of a broken rule.
struct Group {
    Box box{0, 0, -1, -1};
    int members = 0;
    int shaped = 0;
};

std::vector<Group> JoinPieces(const std::vector<Box>& pieces, double reach, double character) {
    int widest = 0;
    Parents parents(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Box& a = pieces[i];
        widest = std::max(widest, a.Width());
        // Pieces further left than the widest's width cannot reach this one: a sweep.
        for (size_t j = i; j-- > 0;) {
            const Box& b = pieces[j];
            if (a.left - b.left > widest + reach) break;
            const int gapX = std::max(a.left, b.left) - std::min(a.right, b.right) - 1;
            const int gapY = std::max(a.top, b.top) - std::min(a.bottom, b.bottom) - 1;
            if (gapX <= reach && gapY <= reach) parents.Join(i, j);
        }
    }
    std::vector<Group> groups(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        Group& g = groups[parents.Root(i)];
        const Box& p = pieces[i];
        g.box = g.members == 0
                    ? p
                    : Box{std::min(g.box.left, p.left), std::min(g.box.top, p.top),
                          std::max(g.box.right, p.right), std::max(g.box.bottom, p.bottom)};
        ++g.members;
        if (std::min(p.Width(), p.Height()) >= kShapeSize * character) ++g.shaped;
    }
    return groups;
}

}  // namespace

TextDirection FindTextDirection(const BinaryMatrix& ink, const QRect& region, long long maxPixels) {
    TextDirection direction;
    const QRect r = Middle(region.intersected(QRect(0, 0, ink.Width(), ink.Height())), maxPixels);
    if (r.width() < 2 * kMinPiece || r.height() < 2 * kMinPiece) return direction;

    // Characters and their parts: neither specks, nor the table, nor pieces of its rules.
    const double maxPiece = kMaxPieceShare * std::min(r.width(), r.height());
    std::vector<Box> pieces;
    for (const Box& b : Pieces(ink, r)) {
        const int longer = b.Size(), shorter = std::min(b.Width(), b.Height());
        if (longer < kMinPiece || longer > maxPiece || longer > kLineAspect * shorter) continue;
        pieces.push_back(b);
    }
    if (pieces.size() < 2) return direction;
    std::sort(pieces.begin(), pieces.end(),
              [](const Box& a, const Box& b) { return a.left < b.left; });

    // A first guess of a character's size: the narrower side of most pieces is a character's,
    // whether a piece is a character, a larger part of one or a word. Joined with it, the pieces
    // make characters and lines, whose narrower side gives the size better where characters fall
    // apart into small pieces (faint or resampled text).
    std::vector<int> sizes;
    for (const Box& b : pieces)
        sizes.push_back(std::min(b.Width(), b.Height()));
    double character = Quantile(sizes, kCharacterQuantile);
    std::vector<Group> groups;
    for (int round = 0; round < 2; ++round) {
        groups = JoinPieces(pieces, std::max(kMinReach, kJoinShare * character), character);
        if (round == 1) break;
        sizes.clear();
        for (const Group& g : groups) {
            if (g.members > 0) sizes.push_back(std::min(g.box.Width(), g.box.Height()));
        }
        character = std::max(character, Quantile(sizes, kCharacterQuantile));
    }
    // A line holds characters (a word whose characters touch once grown is one piece): a run of
    // pieces of a broken rule joins too, but holds no piece shaped like a character.
    for (const Group& g : groups) {
        if (g.shaped == 0) continue;
        const double w = g.box.Width(), h = g.box.Height();
        // A line of text is longer than a character, however narrow the character.
        if (w >= kRunAspect * h && w >= kMinRun * character) ++direction.alongRows;
        if (h >= kRunAspect * w && h >= kMinRun * character) ++direction.alongColumns;
    }
    direction.Decide();
    return direction;
}

void TextDirection::Decide() {
    run = TextRun::Unknown;
    if (alongRows >= kMinVotes && alongRows >= kMajority * alongColumns)
        run = TextRun::Rows;
    else if (alongColumns >= kMinVotes && alongColumns >= kMajority * alongRows)
        run = TextRun::Columns;
}

bool TextDirection::Sure() const {
    const int more = std::max(alongRows, alongColumns), fewer = std::min(alongRows, alongColumns);
    return run != TextRun::Unknown && more >= kSureVotes && more >= kSureMajority * fewer;
}

}  // namespace analysis
