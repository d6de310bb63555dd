// Counts every service call, keeps their order, and plans the failures a test asked for.
// Safe to use from several threads at once: frames in flight share one ledger.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "headless/Host.h"

namespace headless {

class ServiceLedger {
 public:
  // Counts one call of `service` and returns the fault planned for it, if any.
  std::optional<Fault> Record(const char* service);

  void Inject(const Fault& fault);
  void Refuse(const std::string& suite);
  bool Refuses(const char* suite) const;
  void ClearFaults();

  // A call of a member the host does not serve. Kept until the host is gone, whatever Reset does.
  void RecordForbidden(const char* member);
  std::vector<std::string> Forbidden() const;

  void SuiteAcquired(const char* suite);
  void SuiteReleased(const char* suite);

  // Forgets counts, the log and suite tallies; planned faults count their calls afresh.
  void Reset();
  int Count(const std::string& service) const;
  std::vector<std::string> Log() const;
  int Acquisitions(const std::string& suite) const;
  int Releases(const std::string& suite) const;
  int TotalAcquisitions() const;
  int TotalReleases() const;

 private:
  static int Lookup(const std::map<std::string, int>& counts, const std::string& key);
  static int Sum(const std::map<std::string, int>& counts);

  mutable std::mutex mutex_;
  std::map<std::string, int> calls_;
  std::vector<std::string> log_;
  std::vector<Fault> faults_;
  std::vector<std::string> forbidden_;
  std::set<std::string> refused_suites_;
  std::map<std::string, int> acquired_;
  std::map<std::string, int> released_;
};

// What a faulted service returns as its code: the fault's, or success for a null result.
inline PF_Err FaultCode(const Fault& fault) { return fault.null_result ? PF_Err_NONE : fault.code; }

}  // namespace headless
