#include "common/sequence_alignment.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace lexi {

namespace {

using Items = std::span<const std::uint64_t>;

// Items a0..a1 of the old sequence against b0..b1 of the new (half-open, 0-based).
struct Stretch {
  std::int32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  std::int32_t OldSize() const { return a1 - a0; }
  std::int32_t NewSize() const { return b1 - b0; }
};

// A piece of work: a stretch to align, a run to hand out once all before it is handed out, or the
// next anchor of the chain on top of the chain stack (in `next`) with the stretch it anchors.
struct Task {
  enum class Kind : std::uint8_t { kStretch, kRun, kAnchors } kind = Kind::kStretch;
  Stretch stretch;
  MatchRun run;
  std::size_t next = 0;
};

// Stretches this short go straight to the O(ND) algorithm.
constexpr std::int32_t kShortStretch = 64;
// About how many item comparisons one bisection may spend.
constexpr std::int64_t kBisectBudget = std::int64_t{1} << 26;

class Aligner {
 public:
  Aligner(Items a, Items b, std::int32_t effort_limit)
      : a_(a), b_(b), effort_limit_(std::max<std::int32_t>(effort_limit, 1)) {}

  std::vector<MatchRun> Run() {
    PushStretch({0, static_cast<std::int32_t>(a_.size()), 0, static_cast<std::int32_t>(b_.size())});
    while (!tasks_.empty()) {
      const Task task = tasks_.back();
      tasks_.pop_back();
      switch (task.kind) {
        case Task::Kind::kRun:
          Emit(task.run);
          break;
        case Task::Kind::kStretch:
          Solve(task.stretch);
          break;
        case Task::Kind::kAnchors:
          NextAnchor(task.stretch, task.next);
          break;
      }
    }
    return std::move(runs_);
  }

 private:
  // Tasks come off the stack in sequence order, so every run comes after the ones before it.
  void Emit(const MatchRun& run) {
    if (run.length <= 0) return;
    if (!runs_.empty()) {
      MatchRun& last = runs_.back();
      if (last.old_first + last.length == run.old_first &&
          last.new_first + last.length == run.new_first) {
        last.length += run.length;
        return;
      }
    }
    runs_.push_back(run);
  }

  void PushStretch(const Stretch& s) { tasks_.push_back({Task::Kind::kStretch, s, {}, 0}); }
  void PushRun(const MatchRun& run) { tasks_.push_back({Task::Kind::kRun, {}, run, 0}); }

  // Works on the stretch before anchor `next` of the chain on top, then on the anchor itself, then
  // on the rest; the chain goes once its last stretch is handed on.
  void NextAnchor(const Stretch& s, std::size_t next) {
    const std::vector<std::pair<std::int32_t, std::int32_t>>& chain = chains_.back();
    const std::int32_t a0 = next == 0 ? s.a0 : chain[next - 1].first + 1;
    const std::int32_t b0 = next == 0 ? s.b0 : chain[next - 1].second + 1;
    if (next == chain.size()) {
      chains_.pop_back();
      PushStretch({a0, s.a1, b0, s.b1});
      return;
    }
    const auto [a, b] = chain[next];
    tasks_.push_back({Task::Kind::kAnchors, s, {}, next + 1});
    PushRun({a, b, 1});
    PushStretch({a0, a, b0, b});
  }

  void Solve(Stretch s) {
    std::int32_t prefix = 0;
    while (s.a0 + prefix < s.a1 && s.b0 + prefix < s.b1 && a_[s.a0 + prefix] == b_[s.b0 + prefix])
      ++prefix;
    Emit({s.a0, s.b0, prefix});
    s.a0 += prefix;
    s.b0 += prefix;
    std::int32_t suffix = 0;
    while (s.a1 - suffix > s.a0 && s.b1 - suffix > s.b0 &&
           a_[s.a1 - 1 - suffix] == b_[s.b1 - 1 - suffix])
      ++suffix;
    s.a1 -= suffix;
    s.b1 -= suffix;
    if (suffix > 0) PushRun({s.a1, s.b1, suffix});
    if (s.OldSize() == 0 || s.NewSize() == 0) return;
    if (s.OldSize() + s.NewSize() > kShortStretch && Anchor(s)) return;
    Bisect(s);
  }

  // Aligns the stretch on the items that occur exactly once in each part, in the longest order
  // both keep; pushes the stretches between them. False when there is no such item.
  bool Anchor(const Stretch& s) {
    CountItems(s);
    // Anchor candidates in old order, with their new positions.
    candidates_.clear();
    for (std::int32_t i = s.a0; i < s.a1; ++i) {
      const Slot& slot = table_[old_slots_[static_cast<std::size_t>(i - s.a0)]];
      if (slot.counts == kOnceInBoth) candidates_.push_back({i, slot.new_position});
    }
    ReleaseLargeTable();
    if (candidates_.empty()) return false;
    chains_.push_back(LongestIncreasing());
    tasks_.push_back({Task::Kind::kAnchors, s, {}, 0});
    return true;
  }

  // The counting table of a long stretch is given back before the stretches inside it are worked
  // on, so that it is never held twice over.
  void ReleaseLargeTable() {
    if (table_.size() < (std::size_t{1} << 16)) return;
    std::vector<Slot>().swap(table_);
    std::vector<std::uint32_t>().swap(old_slots_);
  }

  // Counts the stretch's items in table_.
  static constexpr std::uint8_t kOnceInBoth = 1 | (1 << 2);

  void CountItems(const Stretch& s) {
    const std::size_t wanted = std::bit_ceil(static_cast<std::size_t>(s.OldSize()) * 2 + 2);
    shift_ = 64 - std::countr_zero(wanted);
    table_.assign(wanted, Slot{});
    old_slots_.resize(static_cast<std::size_t>(s.OldSize()));
    // The table is far larger than the caches for a long text: each item's slot is fetched ahead.
    constexpr std::int32_t kAhead = 16;
    for (std::int32_t i = s.a0; i < s.a1; ++i) {
      if (i + kAhead < s.a1) __builtin_prefetch(&table_[Home(a_[i + kAhead])]);
      const std::size_t at = Find(a_[i]);
      old_slots_[static_cast<std::size_t>(i - s.a0)] = static_cast<std::uint32_t>(at);
      Slot& slot = table_[at];
      slot.key = a_[i];
      if ((slot.counts & 3) < 2) ++slot.counts;
    }
    for (std::int32_t j = s.b0; j < s.b1; ++j) {
      if (j + kAhead < s.b1) __builtin_prefetch(&table_[Home(b_[j + kAhead])]);
      Slot& slot = table_[Find(b_[j])];
      if (slot.counts == 0) continue;  // not an old item: no anchor
      if ((slot.counts >> 2) < 2) slot.counts = static_cast<std::uint8_t>(slot.counts + 4);
      slot.new_position = j;
    }
  }

  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
  }

  // The slot holding `key`, or the empty slot where it would go.
  std::size_t Find(std::uint64_t key) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = Home(key);
    while (table_[slot].counts != 0 && table_[slot].key != key) slot = (slot + 1) & mask;
    return slot;
  }

  // The candidates that form the longest chain increasing in new position (patience sorting).
  std::vector<std::pair<std::int32_t, std::int32_t>> LongestIncreasing() {
    tails_.clear();
    tail_positions_.clear();
    previous_.assign(candidates_.size(), -1);
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
      const std::int32_t position = candidates_[k].second;
      const auto at = std::lower_bound(tail_positions_.begin(), tail_positions_.end(), position);
      const auto length = static_cast<std::size_t>(at - tail_positions_.begin());
      if (length > 0) previous_[k] = tails_[length - 1];
      if (length == tails_.size()) {
        tails_.push_back(static_cast<std::int32_t>(k));
        tail_positions_.push_back(position);
      } else {
        tails_[length] = static_cast<std::int32_t>(k);
        tail_positions_[length] = position;
      }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> chain(tails_.size());
    std::size_t n = chain.size();
    for (std::int32_t k = tails_.back(); k >= 0; k = previous_[k]) chain[--n] = candidates_[k];
    return chain;
  }

  // The middle of an optimal alignment by the O(ND) algorithm, searched from both ends at once;
  // pushes the two halves. Gives a stretch up as changed when it is found to need more than the
  // effort limit.
  void Bisect(const Stretch& s) {
    const std::int32_t n = s.OldSize();
    const std::int32_t m = s.NewSize();
    // The work grows with the stretch times the steps of difference: a long stretch gets fewer.
    const std::int64_t affordable = std::max<std::int64_t>(16, kBisectBudget / (n + m));
    const auto max_d = static_cast<std::int32_t>(
        std::min<std::int64_t>({(n + m + 1) / 2, effort_limit_, affordable}));
    const std::int32_t offset = max_d + 1;
    const std::size_t length = static_cast<std::size_t>(2 * max_d + 3);
    forward_.assign(length, -1);
    backward_.assign(length, -1);
    forward_[offset + 1] = 0;
    backward_[offset + 1] = 0;
    const std::int32_t delta = n - m;
    const bool front = (delta & 1) != 0;
    auto old_at = [&](std::int32_t x) { return a_[s.a0 + x]; };
    auto new_at = [&](std::int32_t y) { return b_[s.b0 + y]; };
    std::int32_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    for (std::int32_t d = 0; d < max_d; ++d) {
      for (std::int32_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
        const std::int32_t k1o = offset + k1;
        std::int32_t x1 = (k1 == -d || (k1 != d && forward_[k1o - 1] < forward_[k1o + 1]))
                              ? forward_[k1o + 1]
                              : forward_[k1o - 1] + 1;
        std::int32_t y1 = x1 - k1;
        while (x1 < n && y1 < m && old_at(x1) == new_at(y1)) {
          ++x1;
          ++y1;
        }
        forward_[k1o] = x1;
        if (x1 > n) {
          k1end += 2;
        } else if (y1 > m) {
          k1start += 2;
        } else if (front) {
          const std::int32_t k2o = offset + delta - k1;
          if (k2o >= 0 && k2o < static_cast<std::int32_t>(length) && backward_[k2o] != -1 &&
              x1 >= n - backward_[k2o])
            return Split(s, x1, y1);
        }
      }
      for (std::int32_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
        const std::int32_t k2o = offset + k2;
        std::int32_t x2 = (k2 == -d || (k2 != d && backward_[k2o - 1] < backward_[k2o + 1]))
                              ? backward_[k2o + 1]
                              : backward_[k2o - 1] + 1;
        std::int32_t y2 = x2 - k2;
        while (x2 < n && y2 < m && old_at(n - x2 - 1) == new_at(m - y2 - 1)) {
          ++x2;
          ++y2;
        }
        backward_[k2o] = x2;
        if (x2 > n) {
          k2end += 2;
        } else if (y2 > m) {
          k2start += 2;
        } else if (!front) {
          const std::int32_t k1o = offset + delta - k2;
          if (k1o >= 0 && k1o < static_cast<std::int32_t>(length) && forward_[k1o] != -1) {
            const std::int32_t x1 = forward_[k1o];
            const std::int32_t y1 = offset + x1 - k1o;
            if (x1 >= n - x2) return Split(s, x1, y1);
          }
        }
      }
    }
    // No common item, or too far apart to be worth the effort: the stretch is all changed.
  }

  void Split(const Stretch& s, std::int32_t x, std::int32_t y) {
    if ((x == 0 && y == 0) || (x == s.OldSize() && y == s.NewSize())) return;
    PushStretch({s.a0 + x, s.a1, s.b0 + y, s.b1});
    PushStretch({s.a0, s.a0 + x, s.b0, s.b0 + y});
  }

  Items a_;
  Items b_;
  std::int32_t effort_limit_;
  std::vector<Task> tasks_;
  std::vector<MatchRun> runs_;
  // Anchoring.
  int shift_ = 0;
  // An item of the stretch: bits 0-1 of `counts` its old count and bits 2-3 its new one, each
  // stopping at 2 ("more than once"); its last new position.
  struct Slot {
    std::uint64_t key = 0;
    std::int32_t new_position = 0;
    std::uint8_t counts = 0;
  };
  std::vector<Slot> table_;
  std::vector<std::uint32_t> old_slots_;  // the slot of each old item of the stretch
  std::vector<std::pair<std::int32_t, std::int32_t>> candidates_;  // old and new position
  std::vector<std::int32_t> tails_;           // the candidate ending each chain length
  std::vector<std::int32_t> tail_positions_;  // and its new position
  std::vector<std::int32_t> previous_;
  // The chains of anchors being worked through, the innermost last.
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> chains_;
  // Bisection.
  std::vector<std::int32_t> forward_;
  std::vector<std::int32_t> backward_;
};

}  // namespace

std::vector<MatchRun> AlignSequences(std::span<const std::uint64_t> old_items,
                                     std::span<const std::uint64_t> new_items,
                                     std::int32_t effort_limit) {
  return Aligner(old_items, new_items, effort_limit).Run();
}

}  // namespace lexi
