"""What the board's network cable is plugged into: a router with DHCP, DNS and a PPPoE concentrator, in front of the
update server's address. TCP to any other address is dropped."""

from tools.network import services
from tools.network.access_concentrator import AccessConcentrator
from tools.network.packets import (ARP, BROADCAST, IPV4, PPPOE_DISCOVERY, PPPOE_SESSION, TCP, UDP, Datagram, Frame,
                                   Packet, answer_arp)
from tools.network.tcp_server import Segment, TcpServer

ROUTER_ADDRESS, BOARD_ADDRESS, SUBNET_MASK = "192.168.1.1", "192.168.1.50", "255.255.255.0"
SERVER_ADDRESS, SERVER_PORT = "203.0.113.80", 80

_MAC = bytes.fromhex("525400000001")


class Router:
    """`to_board` takes the bytes of a frame; `server_port` is that of the update server on loopback. DNS is answered
    at any address, for any name."""

    def __init__(self, to_board, server_port):
        self.concentrator = AccessConcentrator(self._send_to_board, self._route)
        self.answers_dhcp = self.answers_dns = True
        self.lookups = []  # The server's address and the name.
        self._to_board = to_board
        self._board_mac = BROADCAST
        self._server = TcpServer(self._deliver, server_port)

    def from_board(self, data):
        frame = Frame.parse(data)
        self._board_mac = frame.source
        if frame.type == ARP and (reply := answer_arp(frame, _MAC, ROUTER_ADDRESS.__eq__)):
            self._to_board(reply.pack())
        elif frame.type == IPV4:
            self._route(frame.payload)
        elif frame.type in (PPPOE_DISCOVERY, PPPOE_SESSION):
            self.concentrator.receive(frame.payload)

    def close(self):
        self._server.close()

    def _route(self, data):
        packet = Packet.parse(data)
        if packet.protocol == TCP:
            if packet.destination == SERVER_ADDRESS and Segment.parse(packet.payload).destination_port == SERVER_PORT:
                self._server.receive(packet)
        elif packet.protocol == UDP:
            self._serve(packet, Datagram.parse(packet.payload))

    def _serve(self, packet, datagram):
        if datagram.destination_port == services.DHCP_PORT:
            if self.answers_dhcp and (answer := services.answer_dhcp(datagram.payload, BOARD_ADDRESS, SUBNET_MASK, ROUTER_ADDRESS)):
                self._deliver(Packet(ROUTER_ADDRESS, "255.255.255.255", UDP, datagram.reply(answer)).pack())
        elif datagram.destination_port == services.DNS_PORT:
            self.lookups.append((packet.destination, services.dns_question(datagram.payload)))
            if self.answers_dns:
                answer = services.answer_dns(datagram.payload, SERVER_ADDRESS)
                self._deliver(Packet(packet.destination, packet.source, UDP, datagram.reply(answer)).pack())

    def _deliver(self, data):
        if Packet.parse(data).destination == AccessConcentrator.CLIENT_ADDRESS:
            self.concentrator.deliver(data)
        else:
            self._send_to_board(IPV4, data)

    def _send_to_board(self, ether_type, payload):
        self._to_board(Frame(self._board_mac, _MAC, ether_type, payload).pack())
