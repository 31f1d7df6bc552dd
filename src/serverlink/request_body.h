// Request bodies that are produced while they are sent, so a large body never has to exist whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serverlink/form_body.h"

namespace pellwick {

// Its size is known before the first byte goes out; its bytes are copied out piece by piece, from any
// position (a resend starts again from the beginning).
class RequestBody {
  public:
    virtual ~RequestBody() = default;
    virtual std::int64_t Size() const = 0;
    // Copies count bytes from offset on; offset + count never passes Size().
    virtual void CopyTo(std::int64_t offset, char* destination, std::size_t count) const = 0;
};

class StringBody final : public RequestBody {
  public:
    explicit StringBody(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    void CopyTo(std::int64_t offset, char* destination, std::size_t count) const override;

  private:
    std::string_view bytes_;
};

// The multipart body of the text fields (ComposeMultipartBody) in which the named field holds base64Lines,
// the EncodeBase64Lines text of its bytes made in advance (on the encoder's threads, for an upload). The
// text must outlive the body.
class Base64FieldBody final : public RequestBody {
  public:
    Base64FieldBody(const std::vector<TVariable>& fields, std::string_view fieldName,
                    std::string_view base64Lines);
    std::int64_t Size() const override;
    void CopyTo(std::int64_t offset, char* destination, std::size_t count) const override;

  private:
    std::string head_;
    std::string_view text_;
    std::string tail_;
};

}  // namespace pellwick
