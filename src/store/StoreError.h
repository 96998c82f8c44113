#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace store {

// Every failing operation of the word store reports one of these to its
// caller. The message is meant for the learner: it names the file or the
// operation and what went wrong.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace store
