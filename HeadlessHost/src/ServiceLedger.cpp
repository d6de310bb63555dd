/*
 * Keeps the record of what a module asked of the host and the failures planned for it. Record both
 * counts a call and looks for a fault due on that call, so planned faults depend on the running
 * counts. Suite acquisitions and releases are tallied apart from calls. One mutex guards all of
 * this state.
 */
#include "ServiceLedger.h"

#include <numeric>

namespace headless {

std::optional<Fault> ServiceLedger::Record(const char* service) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A new name starts at 0, so the first call is number 1. A fault with `nth` 2 lets the first
  // call pass and is returned on the second.
  const int nth = ++calls_[service];
  log_.emplace_back(service);
  // Faults stay listed after they are returned; of two planned for the same call, the one injected
  // first wins.
  for (const Fault& fault : faults_) {
    if (fault.nth == nth && fault.service == service) {
      return fault;
    }
  }
  return std::nullopt;
}

void ServiceLedger::Inject(const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
}

void ServiceLedger::Refuse(const std::string& suite) {
  std::lock_guard<std::mutex> lock(mutex_);
  refused_suites_.insert(suite);
}

bool ServiceLedger::Refuses(const char* suite) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refused_suites_.count(suite) != 0;
}

void ServiceLedger::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Call counts are left alone, so a fault injected afterwards with an `nth` already passed stays
  // silent until Reset.
  faults_.clear();
  refused_suites_.clear();
}

void ServiceLedger::RecordForbidden(const char* member) {
  std::lock_guard<std::mutex> lock(mutex_);
  forbidden_.emplace_back(member);
}

std::vector<std::string> ServiceLedger::Forbidden() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return forbidden_;
}

void ServiceLedger::SuiteAcquired(const char* suite) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++acquired_[suite];
}

void ServiceLedger::SuiteReleased(const char* suite) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++released_[suite];
}

void ServiceLedger::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Faults and refusals stay planned: with counts back at zero, a fault that was already returned
  // can come up again.
  calls_.clear();
  log_.clear();
  acquired_.clear();
  released_.clear();
}

int ServiceLedger::Count(const std::string& service) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Lookup(calls_, service);
}

std::vector<std::string> ServiceLedger::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

int ServiceLedger::Acquisitions(const std::string& suite) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Lookup(acquired_, suite);
}

int ServiceLedger::Releases(const std::string& suite) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Lookup(released_, suite);
}

int ServiceLedger::TotalAcquisitions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Sum(acquired_);
}

int ServiceLedger::TotalReleases() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Sum(released_);
}

// Takes no lock, as its callers already hold the non-recursive mutex. A name never counted gives 0
// and adds no entry.
int ServiceLedger::Lookup(const std::map<std::string, int>& counts, const std::string& key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

int ServiceLedger::Sum(const std::map<std::string, int>& counts) {
  return std::accumulate(counts.begin(), counts.end(), 0,
                         [](int total, const auto& entry) { return total + entry.second; });
}

}  // namespace headless
