#include "BatchFaultFixture.h"

#include "modbus/BatchLink.h"
#include "modbus/BatchWriter.h"

#include <arpa/inet.h>
#include <linux/tcp.h>

void BatchFaultFixture::OpenLink() {
    ASSERT_EQ(OpenBatchLink(ntohl(::inet_addr(m_pcsAddress.c_str()))), BatchLinkResult::Connected);
}

void BatchFaultFixture::CloseLink() {
    if (g_hBatchSocket != INVALID_SOCKET)
        closesocket(g_hBatchSocket);
    g_hBatchSocket = INVALID_SOCKET;
}

std::vector<std::string> BatchFaultFixture::RunWriter() {
    std::vector<std::string> shown;
    BatchWriter writer(g_hBatchSocket, std::chrono::milliseconds(0));
    writer.Run((m_folder / "default.ini").string(),
               [&shown](const std::string& message) { shown.push_back(message); });
    return shown;
}

std::uint64_t BatchFaultFixture::BytesSentOnLink() {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(g_hBatchSocket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return 0;
    return info.tcpi_bytes_sent;
}
