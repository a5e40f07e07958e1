/*
 * Runs a batch session for a test and turns its callbacks into state the test can wait on.
 * OpenLink comes first, since StartRun and RunWriter use the session without creating it; each
 * wait polls an optional that a callback fills.
 */
#include "BatchFaultFixture.h"

#include "modbus/RegisterList.h"
#include "res/OutcomeTexts.h"

#include <arpa/inet.h>

using namespace std::chrono_literals;

void BatchFaultFixture::OpenLink() {
    BatchSessionListener& listener = *this;
    if (!m_session)
        m_session = std::make_unique<BatchSession>(listener, BatchLimits{2000ms, 3000ms, 0ms});
    m_session->SetFrameTap([this](FrameDirection direction, std::span<const std::uint8_t> bytes) {
        if (direction == FrameDirection::Sent)
            m_bytesSent += bytes.size();
    });
    // Cleared before the call, so the wait below cannot end on the outcome of an earlier link.
    m_opened.reset();
    m_session->OpenLink(::inet_addr(m_pcsAddress.c_str()));
    ASSERT_TRUE(WaitUntil([this] { return m_opened.has_value(); }, 10s));
    ASSERT_EQ(*m_opened, ConnectOutcome::Connected);
}

void BatchFaultFixture::CloseLink() {
    m_session.reset();
    m_bytesSent = 0;
}

void BatchFaultFixture::OnWritten(const WriteReport&) {
    // Counting comes before the comparison, so the first write is 1 and the default m_stopOnWrite
    // of 0 matches none.
    if (++m_written == m_stopOnWrite)
        m_session->Stop();
}

void BatchFaultFixture::StartRun() {
    std::variant<RegisterList, BatchRunOutcome> list =
        LoadRegisterList((m_folder / "default.ini").string());
    ASSERT_TRUE(std::holds_alternative<RegisterList>(list));
    m_session->Run(std::get<RegisterList>(list));
}

std::vector<std::string> BatchFaultFixture::RunWriter() {
    std::variant<RegisterList, BatchRunOutcome> list =
        LoadRegisterList((m_folder / "default.ini").string());
    if (const BatchRunOutcome* failure = std::get_if<BatchRunOutcome>(&list))
        return {BatchOutcomeText(*failure)};
    m_finished.reset();
    m_session->Run(std::get<RegisterList>(list));
    EXPECT_TRUE(WaitUntil([this] { return m_finished.has_value(); }, 30s));
    return {m_finished ? BatchOutcomeText(*m_finished) : std::string()};
}
