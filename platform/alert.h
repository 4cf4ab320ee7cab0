// Alerts: how the program tells the user that something failed, or asks a
// yes/no question. In the windowed program they are message boxes titled
// "Lumenfold" with the warning icon; headless they go to standard error, and
// tests install a recording sink to assert the exact texts.
//
// Any thread may raise an alert. A sink that shows a window on another thread
// must not return before the user has answered, as a message box would not.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class AlertKind { Warning, Question };

class AlertSink {
public:
    virtual ~AlertSink() = default;
    // Shows the text; for a question returns true when the user chose Yes.
    virtual bool Show(AlertKind kind, const std::string& text) = 0;
};

// The sink in use; nullptr restores the default (standard error, questions
// answered No).
void SetAlertSink(AlertSink* sink);
AlertSink& CurrentAlertSink();

void ShowWarning(const std::string& text);
bool AskYesNo(const std::string& text);

// Keeps every alert it is shown; answers questions with `answer`.
class RecordingAlertSink : public AlertSink {
public:
    struct Alert {
        AlertKind kind;
        std::string text;
    };

    bool Show(AlertKind kind, const std::string& text) override;
    std::vector<Alert> Alerts() const;
    std::vector<std::string> Texts() const;
    void Clear();
    void SetAnswer(bool yes);

private:
    mutable std::mutex mutex_;
    std::vector<Alert> alerts_;
    bool answer_ = true;
};

// Installs a sink for the lifetime of the object (handy in tests).
class ScopedAlertSink {
public:
    explicit ScopedAlertSink(AlertSink& sink);
    ~ScopedAlertSink();
    ScopedAlertSink(const ScopedAlertSink&) = delete;
    ScopedAlertSink& operator=(const ScopedAlertSink&) = delete;

private:
    AlertSink* previous_;
};

}  // namespace platform
