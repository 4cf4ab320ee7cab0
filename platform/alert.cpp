/*
 * Sends warnings and questions to the installed sink, which is held in one atomic pointer. While
 * that pointer is null, the standard error sink takes over and returns false for questions. The
 * recording sink keeps its alerts under its own mutex, and the scoped installer swaps the pointer
 * for the length of a scope.
 */
#include "platform/alert.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

class StderrAlertSink : public AlertSink {
public:
    bool Show(AlertKind kind, const std::string& text) override {
        std::fprintf(stderr, "Lumenfold: %s%s\n", text.c_str(),
                     kind == AlertKind::Question ? " [answered No]" : "");
        return false;
    }
};

StderrAlertSink g_stderrSink;
std::atomic<AlertSink*> g_sink{nullptr};

}  // namespace

// The pointer is not owned, so the sink must outlive its installation.
void SetAlertSink(AlertSink* sink) { g_sink.store(sink); }

AlertSink& CurrentAlertSink() {
    AlertSink* sink = g_sink.load();
    return sink ? *sink : g_stderrSink;
}

void ShowWarning(const std::string& text) { CurrentAlertSink().Show(AlertKind::Warning, text); }

bool AskYesNo(const std::string& text) { return CurrentAlertSink().Show(AlertKind::Question, text); }

bool RecordingAlertSink::Show(AlertKind kind, const std::string& text) {
    std::lock_guard lock(mutex_);
    alerts_.push_back({kind, text});
    // The preset answer applies to questions only; a warning returns false.
    return kind == AlertKind::Question ? answer_ : false;
}

std::vector<RecordingAlertSink::Alert> RecordingAlertSink::Alerts() const {
    std::lock_guard lock(mutex_);
    return alerts_;
}

std::vector<std::string> RecordingAlertSink::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const Alert& a : alerts_) texts.push_back(a.text);
    return texts;
}

void RecordingAlertSink::Clear() {
    std::lock_guard lock(mutex_);
    alerts_.clear();
}

void RecordingAlertSink::SetAnswer(bool yes) {
    std::lock_guard lock(mutex_);
    answer_ = yes;
}

// The previous pointer, which may be null, is read before the new one is stored; nested scopes
// must end in reverse order.
ScopedAlertSink::ScopedAlertSink(AlertSink& sink) : previous_(g_sink.load()) { SetAlertSink(&sink); }

ScopedAlertSink::~ScopedAlertSink() { SetAlertSink(previous_); }

}  // namespace platform
