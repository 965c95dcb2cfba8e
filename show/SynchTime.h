// One numbered time mark of the show's timeline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class SynchTime {
 public:
  SynchTime(std::int32_t sp_num, std::int64_t time) : sp_num(sp_num), time(time) {}

  std::int32_t SpID() const { return sp_num; }
  void SetSpID(std::int32_t v) { sp_num = v; }
  std::int64_t Time() const { return time; }
  void SetTime(std::int64_t v) { time = v; }

  // Marks order by time only.
  bool operator<(const SynchTime& other) const { return time < other.time; }
  // "number, time"
  std::string ToString() const { return std::to_string(sp_num) + ", " + std::to_string(time); }

 private:
  std::int32_t sp_num;
  std::int64_t time;
};

// Marks by number, remembering the order in which they were added.
class SynchTimes {
 public:
  // Adds a mark; false (and nothing added) when its number is taken.
  bool Add(std::shared_ptr<SynchTime> mark);
  std::shared_ptr<SynchTime> Find(std::int32_t sp_num) const;
  const std::vector<std::shared_ptr<SynchTime>>& InOrder() const { return in_order; }
  size_t Count() const { return in_order.size(); }

 private:
  std::vector<std::shared_ptr<SynchTime>> in_order;
  std::unordered_map<std::int32_t, std::shared_ptr<SynchTime>> by_number;
};
