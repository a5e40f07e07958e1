#include "BatchFaultFixture.h"

#include "modbus/BatchLink.h"
#include "modbus/BatchWriter.h"
#include "res/OutcomeTexts.h"

#include <arpa/inet.h>
#include <linux/tcp.h>

void BatchFaultFixture::OpenLink() {
    ASSERT_EQ(OpenBatchLink(ntohl(::inet_addr(m_pcsAddress.c_str()))), ConnectOutcome::Connected);
}

void BatchFaultFixture::CloseLink() {
    g_hBatchSocket.Reset();
}

std::vector<std::string> BatchFaultFixture::RunWriter() {
    std::vector<std::string> shown;
    BatchWriter writer(g_hBatchSocket.Get(), std::chrono::milliseconds(0));
    shown.push_back(BatchOutcomeText(writer.Run((m_folder / "default.ini").string())));
    return shown;
}

std::uint64_t BatchFaultFixture::BytesSentOnLink() {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(g_hBatchSocket.Get(), IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return 0;
    return info.tcpi_bytes_sent;
}
