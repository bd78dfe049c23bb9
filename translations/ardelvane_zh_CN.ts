<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and leave.</source>
        <translation>显示本帮助后退出。</translation>
    </message>
    <message>
        <source>Show the version and leave.</source>
        <translation>显示版本后退出。</translation>
    </message>
    <message>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Put a simulated device at address 1 on Com1 and start polling it.</source>
        <translation>在 Com1 上地址 1 处放置一台模拟设备，并开始轮询。</translation>
    </message>
    <message>
        <source>Record every exchange to a CSV file: a new file gets a header, a recording is appended to, any other file is refused.</source>
        <translation>把每次通信记录到 CSV 文件：新文件先写表头，已有的记录文件接着追加，其他文件一律拒绝。</translation>
    </message>
    <message>
        <source>file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Polls one Modbus RTU device for its status registers 0 to 4.</source>
        <translation>轮询一台 Modbus RTU 设备的状态寄存器 0 至 4。</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>多余的参数 %1</translation>
    </message>
    <message>
        <source>--demo puts the simulated device on Com1; drop --com1</source>
        <translation>--demo 把模拟设备放在 Com1 上；请去掉 --com1</translation>
    </message>
    <message>
        <source>Keep polling when the port is lost: no box, every tick tries the port again (on by itself with --record).</source>
        <translation>串口丢失时继续轮询：不弹出对话框，每次定时都重新尝试串口（与 --record 一起时自动打开）。</translation>
    </message>
    <message>
        <source>Without a window: one exchange, printed on standard output.</source>
        <translation>无窗口：一次交换，结果打印到标准输出。</translation>
    </message>
    <message>
        <source>Without a window: poll this many times (0: until stopped).</source>
        <translation>无窗口：轮询这么多次（0：直到停止）。</translation>
    </message>
    <message>
        <source>count</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Without a window: poll Com1 or Com2 (default 1).</source>
        <translation>无窗口：轮询 Com1 或 Com2（默认 1）。</translation>
    </message>
    <message>
        <source>Without a window: the speed (default 4800).</source>
        <translation>无窗口：波特率（默认 4800）。</translation>
    </message>
    <message>
        <source>Without a window: the slave address, 1 to 255 (default 1).</source>
        <translation>无窗口：从站地址，1 到 255（默认 1）。</translation>
    </message>
    <message>
        <source>address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Without a window: milliseconds between requests (default 500).</source>
        <translation>无窗口：请求之间的毫秒数（默认 500）。</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>Without a window: print JSON Lines instead of text.</source>
        <translation>无窗口：以 JSON Lines 代替文本输出。</translation>
    </message>
    <message>
        <source>--%1 goes with --once or --poll</source>
        <translation>--%1 须与 --once 或 --poll 一起使用</translation>
    </message>
    <message>
        <source>--once and --poll exclude each other</source>
        <translation>--once 与 --poll 不能同时使用</translation>
    </message>
    <message>
        <source>--demo needs the window; drop --once or --poll</source>
        <translation>--demo 需要窗口；请去掉 --once 或 --poll</translation>
    </message>
    <message>
        <source>--poll takes a count of 0 or more, not %1</source>
        <translation>--poll 需要 0 或更大的次数，而不是 %1</translation>
    </message>
    <message>
        <source>--port needs a device</source>
        <translation>--port 需要一个设备</translation>
    </message>
    <message>
        <source>--use-com takes 1 or 2, not %1</source>
        <translation>--use-com 只能是 1 或 2，而不是 %1</translation>
    </message>
    <message>
        <source>--baud takes 4800 or 9600, not %1</source>
        <translation>--baud 只能是 4800 或 9600，而不是 %1</translation>
    </message>
    <message>
        <source>--address takes a number from 1 to 255, not %1</source>
        <translation>--address 需要 1 到 255 的数，而不是 %1</translation>
    </message>
    <message>
        <source>--interval takes milliseconds, 1 or more, not %1</source>
        <translation>--interval 需要 1 或更大的毫秒数，而不是 %1</translation>
    </message>
    <message>
        <source>With --record: go on in a new file every day at local midnight, every hour, or before a row would take the file past a size in bytes (with k, M or G: 50M).</source>
        <translation>与 --record 一起使用：每天本地时间午夜、每小时，或在下一行会使文件超过指定字节数之前（可加 k、M 或 G，如 50M），改写到新文件。</translation>
    </message>
    <message>
        <source>daily|hourly|size</source>
        <translation>daily|hourly|大小</translation>
    </message>
    <message>
        <source>Write every byte on the line to a pcap capture as it goes (link type 147, for Wireshark as Modbus RTU): a new file gets a header, a capture of that link type is appended to, any other file is refused.</source>
        <translation>将线路上的每个字节随时写入 pcap 抓包文件（链路类型 147，供 Wireshark 按 Modbus RTU 解析）：新文件写入文件头，该链路类型的抓包文件会被追加，其他文件一律拒绝。</translation>
    </message>
    <message>
        <source>Without a window: look for a device on the port of --port, at every speed, parity and address unless --baud (a list, such as 9600,19200), --address (a range, such as 1-32) or --parity narrow it, and print a line for each that answers.</source>
        <translation>不打开窗口：在 --port 的端口上查找设备，除非用 --baud（列表，例如 9600,19200）、--address（范围，例如 1-32）或 --parity 加以限定，尝试每种速率、校验方式和地址，并为每个应答的设备打印一行。</translation>
    </message>
    <message>
        <source>With --scan: the parities to try, of none, even and odd (default all).</source>
        <translation>与 --scan 一起使用：要尝试的校验方式，取自 none、even 和 odd（默认全部）。</translation>
    </message>
    <message>
        <source>list</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>With --scan: give each device 500 ms to answer instead of 100 ms.</source>
        <translation>与 --scan 一起使用：给每个设备 500 毫秒而不是 100 毫秒来应答。</translation>
    </message>
    <message>
        <source>--%1 goes with --scan</source>
        <translation>--%1 需与 --scan 一起使用</translation>
    </message>
    <message>
        <source>--%1 needs a value that is not empty</source>
        <translation>--%1 需要一个非空的值</translation>
    </message>
    <message>
        <source>--rotate says when a recording goes on in a new file; give --record too</source>
        <translation>--rotate 指定记录何时改写到新文件；请同时给出 --record</translation>
    </message>
    <message>
        <source>--rotate takes daily, hourly or a size in bytes such as 50M, not &quot;%1&quot;</source>
        <translation>--rotate 只接受 daily、hourly 或字节数（如 50M），而不是“%1”</translation>
    </message>
    <message>
        <source>--capture needs the name of a file</source>
        <translation>--capture 需要一个文件名</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2：%3</translation>
    </message>
    <message>
        <source>--scan searches the port of --port; drop --%1</source>
        <translation>--scan 搜索 --port 的端口；请去掉 --%1</translation>
    </message>
    <message>
        <source>--scan needs the port to search: --port PATH</source>
        <translation>--scan 需要要搜索的端口：--port 路径</translation>
    </message>
    <message>
        <source>With --scan: stop at the first device that answers.</source>
        <translation>与 --scan 一起使用：在第一个应答的设备处停止。</translation>
    </message>
    <message>
        <source>%1 is a network gateway, which sets the line&apos;s speed and parity itself; drop --%2</source>
        <translation>%1 是网络网关，线路的波特率和校验由它自己设定；请去掉 --%2</translation>
    </message>
    <message>
        <source>--record and --capture name the same file, %1; give each its own</source>
        <translation>--record 和 --capture 指向同一个文件 %1；请各用各的文件</translation>
    </message>
    <message>
        <source>Write a service report of the run to a PDF file when the run ends (also when a signal ends it), or of the recordings of --from at once.</source>
        <translation>运行结束时（包括被信号结束时）把本次运行的服务报告写入 PDF 文件；与 --from 一起时立即由这些记录生成。</translation>
    </message>
    <message>
        <source>file.pdf</source>
        <translation>文件.pdf</translation>
    </message>
    <message>
        <source>With --report: make it from these recordings (the files of a rotation in any order; the shell&apos;s heat-run*.csv) instead of polling.</source>
        <translation>与 --report 一起使用：不轮询，由这些记录文件生成报告（轮换的各个文件顺序不限，如 shell 的 heat-run*.csv）。</translation>
    </message>
    <message>
        <source>file.csv</source>
        <translation>文件.csv</translation>
    </message>
    <message>
        <source>With --report: count the time a reading spent above a limit, as a=, b=, c= or max= a reading (max=95); may be given again.</source>
        <translation>与 --report 一起使用：统计读数高于限值的时间，写作 a=、b=、c= 或 max= 一个读数（如 max=95）；可多次给出。</translation>
    </message>
    <message>
        <source>reading=value</source>
        <translation>读数=值</translation>
    </message>
    <message>
        <source>With --report: the technician&apos;s name on the report.</source>
        <translation>与 --report 一起使用：报告上的技术员姓名。</translation>
    </message>
    <message>
        <source>name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>With --report: the technician&apos;s remarks on the report.</source>
        <translation>与 --report 一起使用：报告上的技术员备注。</translation>
    </message>
    <message>
        <source>text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>--report is of a run that polls; drop --scan</source>
        <translation>--report 用于轮询的运行；请去掉 --scan</translation>
    </message>
    <message>
        <source>--from makes a report of recordings, without polling; drop --%1</source>
        <translation>--from 由记录生成报告，不轮询；请去掉 --%1</translation>
    </message>
    <message>
        <source>--%1 goes with --report</source>
        <translation>--%1 须与 --report 一起使用</translation>
    </message>
    <message>
        <source>--report needs the name of a file</source>
        <translation>--report 需要一个文件名</translation>
    </message>
    <message>
        <source>--from needs the names of recordings</source>
        <translation>--from 需要记录文件的文件名</translation>
    </message>
    <message>
        <source>--limit: %1</source>
        <translation>--limit：%1</translation>
    </message>
    <message>
        <source>Without a window: ask the device at --address on --port its name (Read Device Identification: vendor, product code, revision) and print it.</source>
        <translation>无窗口时：询问 --port 上 --address 处设备的名称（读设备标识：厂商、产品代码、版本）并打印。</translation>
    </message>
    <message>
        <source>--identify asks the device its name once; drop --%1</source>
        <translation>--identify 只询问一次设备名称；请去掉 --%1</translation>
    </message>
    <message>
        <source>Without a window: tell which kind of network gateway answers at HOST:PORT (RFC 2217, Modbus TCP, or RTU over TCP), asking --address (default 1), in a few seconds.</source>
        <translation>无窗口时：在几秒内判断 主机:端口 处应答的是哪种网络网关（RFC 2217、Modbus TCP 或 RTU over TCP），询问 --address（默认 1）。</translation>
    </message>
    <message>
        <source>host:port</source>
        <translation>主机:端口</translation>
    </message>
    <message>
        <source>--probe asks the gateway it names; drop --%1</source>
        <translation>--probe 询问其指定的网关；请去掉 --%1</translation>
    </message>
    <message>
        <source>--probe %1: %2</source>
        <translation>--probe %1：%2</translation>
    </message>
    <message>
        <source>Device that Com1 opens (default %1), or a network gateway as tcp://HOST:PORT (RTU over TCP), modbus-tcp://HOST[:PORT] (Modbus TCP, port 502 unless given) or rfc2217://HOST:PORT (RFC 2217).</source>
        <translation>Com1 打开的设备（默认 %1），或网络网关：tcp://主机:端口（RTU over TCP）、modbus-tcp://主机[:端口]（Modbus TCP，未给出端口时为 502）或 rfc2217://主机:端口（RFC 2217）。</translation>
    </message>
    <message>
        <source>Device that Com2 opens (default %1), or a network gateway as tcp://HOST:PORT (RTU over TCP), modbus-tcp://HOST[:PORT] (Modbus TCP, port 502 unless given) or rfc2217://HOST:PORT (RFC 2217).</source>
        <translation>Com2 打开的设备（默认 %1），或网络网关：tcp://主机:端口（RTU over TCP）、modbus-tcp://主机[:端口]（Modbus TCP，未给出端口时为 502）或 rfc2217://主机:端口（RFC 2217）。</translation>
    </message>
    <message>
        <source>Without a window: the device to poll (a path, a link, or a network gateway as tcp://HOST:PORT, modbus-tcp://HOST[:PORT] or rfc2217://HOST:PORT); default: the device of the port --use-com names.</source>
        <translation>无窗口时：要轮询的设备（路径、链接，或网络网关 tcp://主机:端口、modbus-tcp://主机[:端口] 或 rfc2217://主机:端口）；默认：--use-com 所指端口的设备。</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session</source>
        <translation>没有可显示窗口的显示器（DISPLAY 和 WAYLAND_DISPLAY 均未设置）；请在桌面会话中启动</translation>
    </message>
    <message>
        <source>cannot connect to the X display &quot;%1&quot; (is the X server running, or has the ssh -X connection ended?)</source>
        <translation>无法连接 X 显示器“%1”（X 服务器是否在运行，或者 ssh -X 连接已经断开？）</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; does not answer</source>
        <translation>X 显示器“%1”没有应答</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Try &apos;ardelvane --help&apos;.</source>
        <translation>请运行“ardelvane --help”查看用法。</translation>
    </message>
</context>
<context>
    <name>NetworkDevice</name>
    <message>
        <source>%1 is not a host name: it is longer than %2 characters</source>
        <translation>%1 不是主机名：长度超过 %2 个字符</translation>
    </message>
    <message>
        <source>%1 is not a host name: a name is letters, digits and hyphens, in parts of 1 to 63 characters between dots, with no hyphen at either end of a part</source>
        <translation>%1 不是主机名：主机名由字母、数字和连字符组成，用点分成若干段，每段 1 至 63 个字符，段的首尾不能是连字符</translation>
    </message>
    <message>
        <source>a network device is written tcp://HOST:PORT</source>
        <translation>网络设备的写法为 tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>the bracket of the IPv6 address is not closed</source>
        <translation>IPv6 地址的方括号没有闭合</translation>
    </message>
    <message>
        <source>%1 is not an IPv6 address</source>
        <translation>%1 不是 IPv6 地址</translation>
    </message>
    <message>
        <source>no port: write tcp://HOST:PORT</source>
        <translation>缺少端口：请写成 tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>an IPv6 address is written in brackets, as in tcp://[fe80::1]:502</source>
        <translation>IPv6 地址须写在方括号内，例如 tcp://[fe80::1]:502</translation>
    </message>
    <message>
        <source>no host: write tcp://HOST:PORT</source>
        <translation>缺少主机：请写成 tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>%1 is not an IPv4 address: it is four numbers of 0 to 255 between dots</source>
        <translation>%1 不是 IPv4 地址：IPv4 地址是用点隔开的四个 0 至 255 的数</translation>
    </message>
    <message>
        <source>the port must be a number from 1 to 65535, not %1</source>
        <translation>端口必须是 1 至 65535 之间的数，而不是 %1</translation>
    </message>
    <message>
        <source>A network gateway: the line speed is set on the gateway, 4800 and 9600 do not reach it.</source>
        <translation>网络网关：线路速率在网关上设置，4800 和 9600 对它不起作用。</translation>
    </message>
</context>
<context>
    <name>app::HeadlessPoll</name>
    <message>
        <source>Com%1 is %2, as --com%1 maps it</source>
        <translation>Com%1 为 %2（由 --com%1 指定）</translation>
    </message>
    <message>
        <source>Com%1 is %2, as the Port menu keeps it</source>
        <translation>Com%1 为 %2（“端口”菜单中保存的选择）</translation>
    </message>
    <message>
        <source>Com%1 is %2, its default device</source>
        <translation>Com%1 为 %2（其默认设备）</translation>
    </message>
    <message>
        <source>standard output cannot be written (%1); the run ends</source>
        <translation>无法写入标准输出（%1）；运行结束</translation>
    </message>
</context>
<context>
    <name>app::ReportRun</name>
    <message>
        <source>%1 lines of the recordings could not be read; the report lists them.</source>
        <translation>记录中有 %1 行无法读取；报告中列出了这些行。</translation>
    </message>
</context>
<context>
    <name>app::ScanRun</name>
    <message>
        <source>%1 of %2 in %3 (at least %4: the wire time and the wait for each); devices found: %5</source>
        <translation>%2 中完成 %1 次，用时 %3（至少 %4：线路时间加每次等待）；找到设备：%5</translation>
    </message>
    <message>
        <source>scanning %1: %2; with nothing there, %3; Ctrl+C stops</source>
        <translation>正在扫描 %1：%2；若无设备，需 %3；按 Ctrl+C 停止</translation>
    </message>
    <message>
        <source>standard output cannot be written (%1); the run ends</source>
        <translation>无法写入标准输出（%1）；运行结束</translation>
    </message>
</context>
<context>
    <name>chart::TrendChart</name>
    <message>
        <source>Ardelvane: trend chart</source>
        <translation>Ardelvane：趋势图</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>A相</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>B相</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>C相</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Trip</source>
        <translation>跳闸</translation>
    </message>
    <message>
        <source>Fault</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>Over-temperature</source>
        <translation>超温</translation>
    </message>
    <message>
        <source>Fan</source>
        <translation>风机</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 分钟</translation>
    </message>
    <message>
        <source>1 h</source>
        <translation>1 小时</translation>
    </message>
    <message>
        <source>8 h</source>
        <translation>8 小时</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Span:</source>
        <translation>时间范围：</translation>
    </message>
    <message>
        <source>No reading here</source>
        <translation>此处无读数</translation>
    </message>
    <message>
        <source>%1   A %2   B %3   C %4   Max %5</source>
        <translation>%1   A相 %2   B相 %3   C相 %4   Max %5</translation>
    </message>
    <message>
        <source>Trend chart</source>
        <translation>趋势图</translation>
    </message>
    <message>
        <source>the last 10 minutes</source>
        <translation>最近 10 分钟</translation>
    </message>
    <message>
        <source>the last hour</source>
        <translation>最近 1 小时</translation>
    </message>
    <message>
        <source>the last 8 hours</source>
        <translation>最近 8 小时</translation>
    </message>
    <message>
        <source>every reading since the start</source>
        <translation>启动以来的全部读数</translation>
    </message>
    <message>
        <source>Phases A, B, C and Max over %1: no readings.</source>
        <translation>%1内的 A、B、C 相和 Max：没有读数。</translation>
    </message>
    <message>
        <source>Phases A, B, C and Max over %1. Last reading, at %2: A %3, B %4, C %5, Max %6. Highest %7, lowest %8.</source>
        <translation>%1内的 A、B、C 相和 Max。最新读数（%2）：A相 %3，B相 %4，C相 %5，Max %6。最高 %7，最低 %8。</translation>
    </message>
</context>
<context>
    <name>exchange::ExchangeOutcome</name>
    <message>
        <source>OK</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>OK, %1 ms</source>
        <translation>正常，%1 毫秒</translation>
    </message>
    <message>
        <source>%1, %2 extra bytes</source>
        <translation>%1，多余 %2 字节</translation>
    </message>
    <message>
        <source>%1, 1 extra byte</source>
        <translation>%1，多余 1 字节</translation>
    </message>
    <message>
        <source>No reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>CRC error</source>
        <translation>CRC 校验错误</translation>
    </message>
    <message>
        <source>Exception %1: %2</source>
        <translation>异常 %1：%2</translation>
    </message>
    <message>
        <source>Exception %1</source>
        <translation>异常 %1</translation>
    </message>
    <message>
        <source>Reply from address %1</source>
        <translation>来自地址 %1 的应答</translation>
    </message>
    <message>
        <source>Wrong function %1</source>
        <translation>功能码错误 %1</translation>
    </message>
    <message>
        <source>Wrong byte count %1</source>
        <translation>字节数错误 %1</translation>
    </message>
    <message>
        <source>Too short: %1 bytes</source>
        <translation>过短：%1 字节</translation>
    </message>
    <message>
        <source>Too short: 1 byte</source>
        <translation>过短：1 字节</translation>
    </message>
    <message>
        <source>Port lost</source>
        <translation>串口丢失</translation>
    </message>
    <message>
        <source>Request not written</source>
        <translation>请求未发出</translation>
    </message>
    <message>
        <source>illegal function</source>
        <translation>非法功能</translation>
    </message>
    <message>
        <source>illegal data address</source>
        <translation>非法数据地址</translation>
    </message>
    <message>
        <source>illegal data value</source>
        <translation>非法数据值</translation>
    </message>
    <message>
        <source>server device failure</source>
        <translation>从站设备故障</translation>
    </message>
    <message>
        <source>acknowledge</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>server device busy</source>
        <translation>从站设备忙</translation>
    </message>
    <message>
        <source>gateway path unavailable</source>
        <translation>网关路径不可用</translation>
    </message>
    <message>
        <source>gateway target device failed to respond</source>
        <translation>网关目标设备无响应</translation>
    </message>
    <message>
        <source>No reply before the next request</source>
        <translation>下一个请求发出前无应答</translation>
    </message>
    <message>
        <source>OK, may answer an earlier request</source>
        <translation>正常，可能是对上一个请求的应答</translation>
    </message>
    <message>
        <source>Port not opened: %1</source>
        <translation>串口未能打开：%1</translation>
    </message>
    <message>
        <source>Echo only: the adapter returns what it sends; no reply</source>
        <translation>只有回显：转换器把发送的内容送回；无应答</translation>
    </message>
    <message>
        <source>%1 (echo removed)</source>
        <translation>%1（已去除回显）</translation>
    </message>
    <message>
        <source>memory parity error</source>
        <translation>存储奇偶性差错</translation>
    </message>
    <message>
        <source>Cut short: the port was released</source>
        <translation>中途截断：串口已释放</translation>
    </message>
</context>
<context>
    <name>exchange::ScanPlan</name>
    <message>
        <source>&quot;%1&quot; is not a standard baud rate</source>
        <translation>“%1”不是标准波特率</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an address or a range of addresses within 1-255, such as 17 or 1-32</source>
        <translation>“%1”不是 1-255 之内的地址或地址范围，例如 17 或 1-32</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no parity: none, even or odd</source>
        <translation>“%1”不是校验方式：none、even 或 odd</translation>
    </message>
</context>
<context>
    <name>exchange::Scanner</name>
    <message>
        <source>A %1 · B %2 · C %3 · Max %4</source>
        <translation>A %1 · B %2 · C %3 · Max %4</translation>
    </message>
    <message>
        <source>something answers at %1, garbled: another speed or parity?</source>
        <translation>在 %1 下有应答，但是乱码：是别的速率或校验方式？</translation>
    </message>
    <message>
        <source>a reply from address %1 to a request for %2: a late reply, or a device that answers more than its own address</source>
        <translation>地址 %1 回复了发给 %2 的请求：迟到的回复，或一个不只应答自己地址的设备</translation>
    </message>
    <message>
        <source>the form polls 4800 or 9600 baud, 8N1 only: the device&apos;s own setting must change to one of those</source>
        <translation>窗体只以 4800 或 9600 波特、8N1 轮询：必须把设备自身的设置改为其中之一</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分</translation>
    </message>
    <message>
        <source>Port lost</source>
        <translation>端口丢失</translation>
    </message>
    <message>
        <source>1 try</source>
        <translation>1 次尝试</translation>
    </message>
    <message>
        <source>%1 tries</source>
        <translation>%1 次尝试</translation>
    </message>
    <message>
        <source>address %1 at %2: %3</source>
        <translation>地址 %1，%2：%3</translation>
    </message>
</context>
<context>
    <name>logview::LogView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
</context>
<context>
    <name>recorder::Wording</name>
    <message>
        <source>a regular file</source>
        <translation>普通文件</translation>
    </message>
    <message>
        <source>a directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>a pipe (FIFO)</source>
        <translation>管道（FIFO）</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>a device (a terminal, a serial port or the like)</source>
        <translation>设备（终端、串口之类）</translation>
    </message>
    <message>
        <source>a disk device</source>
        <translation>磁盘设备</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>特殊文件</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>它是%1，不是普通文件</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is %2, not a regular file. A recording is written to a regular file only; choose another.</source>
        <translation>无法开始记录：%1 是%2，不是普通文件。记录只写入普通文件；请另选一个。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is being recorded already, by this program.</source>
        <translation>无法开始记录：本程序已在记录 %1。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is locked by another program.</source>
        <translation>无法开始记录：%1 已被另一个程序锁定。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is being recorded by another %2, PID %3.</source>
        <translation>无法开始记录：另一个 %2（PID %3）正在记录 %1。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 is locked by %2, PID %3.</source>
        <translation>无法开始记录：%1 已被 %2（PID %3）锁定。</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>另一个程序</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 cannot be written (%2).</source>
        <translation>无法开始记录：无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>%1 was emptied or cut short by another program while it was being recorded. The header was written again before the next row; recording goes on.</source>
        <translation>记录期间 %1 被另一个程序清空或截短。已在下一行之前重新写入表头；记录继续。</translation>
    </message>
    <message>
        <source>%1 was cut short by another program while it was being recorded. The next row starts on a line of its own; recording goes on.</source>
        <translation>记录期间 %1 被另一个程序截短。下一行另起一行写入；记录继续。</translation>
    </message>
    <message>
        <source>Recording goes on in %1.</source>
        <translation>记录继续写入 %1。</translation>
    </message>
</context>
<context>
    <name>report::RecordingFiles</name>
    <message>
        <source>%1 cannot be read: there is no such file</source>
        <translation>无法读取 %1：没有这个文件</translation>
    </message>
    <message>
        <source>%1 is %2, not a regular file: a recording is a regular file</source>
        <translation>%1 是%2，不是普通文件：记录文件是普通文件</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>文件是空的</translation>
    </message>
    <message>
        <source>the last row has no line end: it was cut short</source>
        <translation>最后一行没有行尾：它被截断了</translation>
    </message>
    <message>
        <source>an empty line</source>
        <translation>空行</translation>
    </message>
    <message>
        <source>not a recording: its first line is not the recording&apos;s header</source>
        <translation>不是记录文件：第一行不是记录的表头</translation>
    </message>
</context>
<context>
    <name>report::ReportDocument</name>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min %3 s</source>
        <translation>%1 小时 %2 分 %3 秒</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message>
        <source>Phase A</source>
        <translation>A相</translation>
    </message>
    <message>
        <source>Phase B</source>
        <translation>B相</translation>
    </message>
    <message>
        <source>Phase C</source>
        <translation>C相</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Trip</source>
        <translation>跳闸</translation>
    </message>
    <message>
        <source>Fault</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>Over-temperature</source>
        <translation>超温</translation>
    </message>
    <message>
        <source>Fan</source>
        <translation>风机</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>No reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>No reply before the next request</source>
        <translation>下一个请求发出前无应答</translation>
    </message>
    <message>
        <source>Too short</source>
        <translation>过短</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>CRC error</source>
        <translation>CRC 校验错误</translation>
    </message>
    <message>
        <source>Reply from another address</source>
        <translation>来自其他地址的应答</translation>
    </message>
    <message>
        <source>Wrong function</source>
        <translation>功能码错误</translation>
    </message>
    <message>
        <source>Wrong byte count</source>
        <translation>字节数错误</translation>
    </message>
    <message>
        <source>Port lost</source>
        <translation>串口丢失</translation>
    </message>
    <message>
        <source>Request not written</source>
        <translation>请求未发出</translation>
    </message>
    <message>
        <source>Port not opened (ticks without a port)</source>
        <translation>串口未能打开（没有串口的定时次数）</translation>
    </message>
    <message>
        <source>No good reading</source>
        <translation>没有正常读数</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>持续时间</translation>
    </message>
    <message>
        <source>Exchanges</source>
        <translation>通信次数</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>程序</translation>
    </message>
    <message>
        <source>Machine</source>
        <translation>计算机</translation>
    </message>
    <message>
        <source>Report made</source>
        <translation>报告生成时间</translation>
    </message>
    <message>
        <source>Made from</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>the recordings listed under Files</source>
        <translation>“文件”中列出的记录</translation>
    </message>
    <message>
        <source>the run as it was polled</source>
        <translation>轮询时的运行本身</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>The run holds no exchange: there is nothing to report.</source>
        <translation>本次运行没有任何通信：没有可报告的内容。</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速率</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>serial number %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>%1 baud, 8N1</source>
        <translation>%1 波特，8N1</translation>
    </message>
    <message>
        <source>What the scan found:</source>
        <translation>扫描找到：</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>读数</translation>
    </message>
    <message>
        <source>No good reading came in the run.</source>
        <translation>本次运行没有收到正常读数。</translation>
    </message>
    <message>
        <source>From %1 good replies; each reading as the window shows it (the register divided by ten).</source>
        <translation>来自 %1 次正常应答；读数与窗口显示的相同（寄存器值除以十）。</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>读数</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>最小值</translation>
    </message>
    <message>
        <source>at</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>平均值</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最大值</translation>
    </message>
    <message>
        <source>No limits were set.</source>
        <translation>未设置限值。</translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>限值</translation>
    </message>
    <message>
        <source>Time above</source>
        <translation>高于限值的时间</translation>
    </message>
    <message>
        <source>Readings above</source>
        <translation>高于限值的读数</translation>
    </message>
    <message>
        <source>First above at</source>
        <translation>首次高于限值</translation>
    </message>
    <message>
        <source>never</source>
        <translation>从未</translation>
    </message>
    <message>
        <source>Time above the limits set:</source>
        <translation>高于所设限值的时间：</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>No good reading came, so no flag is known.</source>
        <translation>没有收到正常读数，因此状态未知。</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Rises</source>
        <translation>出现次数</translation>
    </message>
    <message>
        <source>Active in all</source>
        <translation>有效总时长</translation>
    </message>
    <message>
        <source>No flag was active in the run.</source>
        <translation>本次运行中没有状态有效。</translation>
    </message>
    <message>
        <source>Rose</source>
        <translation>出现</translation>
    </message>
    <message>
        <source>Fell</source>
        <translation>消失</translation>
    </message>
    <message>
        <source>%1 (active at the first reading)</source>
        <translation>%1（第一个读数时已有效）</translation>
    </message>
    <message>
        <source>still active at the end</source>
        <translation>结束时仍有效</translation>
    </message>
    <message>
        <source>Every rise and fall:</source>
        <translation>每次出现与消失：</translation>
    </message>
    <message>
        <source>%1 more rises are counted above but not listed (the first %2 of each flag are).</source>
        <translation>另有 %1 次出现已计入上表但未列出（每种状态列出前 %2 次）。</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>链路</translation>
    </message>
    <message>
        <source>Requests sent</source>
        <translation>已发请求</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>OK, may answer an earlier request</source>
        <translation>正常，可能是对上一个请求的应答</translation>
    </message>
    <message>
        <source>Judged behind the adapter&apos;s echo</source>
        <translation>在转换器回显之后判定</translation>
    </message>
    <message>
        <source>Replies in pieces further apart than 3.5 characters</source>
        <translation>分段间隔超过 3.5 个字符的应答</translation>
    </message>
    <message>
        <source>Response time min / mean / max</source>
        <translation>响应时间 最小 / 平均 / 最大</translation>
    </message>
    <message>
        <source>95 % of replies within</source>
        <translation>95% 的应答在此时间内</translation>
    </message>
    <message>
        <source>Suggested reply timeout</source>
        <translation>建议的应答超时</translation>
    </message>
    <message>
        <source>%1 ms (the longest reply seen and half again, at least 20 ms, rounded up; the program waits 1000 ms)</source>
        <translation>%1 毫秒（所见最长应答再加一半，至少 20 毫秒，向上取整；本程序等待 1000 毫秒）</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>响应时间</translation>
    </message>
    <message>
        <source>no timed reply</source>
        <translation>没有计时的应答</translation>
    </message>
    <message>
        <source>Port outages</source>
        <translation>端口中断</translation>
    </message>
    <message>
        <source>%1, %2 in all, the longest %3</source>
        <translation>%1 次，共 %2，最长 %3</translation>
    </message>
    <message>
        <source>from %1 to %2 (%3)</source>
        <translation>从 %1 到 %2（%3）</translation>
    </message>
    <message>
        <source>Outages, from the first tick that found no port to the next exchange with one:</source>
        <translation>中断：从第一次找不到串口的定时起，到下一次有串口的通信为止：</translation>
    </message>
    <message>
        <source>Gaps</source>
        <translation>间断</translation>
    </message>
    <message>
        <source>No gaps: a good reading came at least every %1 s.</source>
        <translation>没有间断：至少每 %1 秒有一个正常读数。</translation>
    </message>
    <message>
        <source>The run has %1 gaps of more than %2 s without a good reading, %3 in all, the longest %4:</source>
        <translation>本次运行有 %1 处超过 %2 秒没有正常读数的间断，共 %3，最长 %4：</translation>
    </message>
    <message>
        <source>and %1 more.</source>
        <translation>另有 %1 处。</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>The run was neither recorded nor captured.</source>
        <translation>本次运行既未记录也未抓包。</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>The sizes and SHA-256 are of the files as they were when the report was made: sha256sum gives the same for the same file.</source>
        <translation>大小和 SHA-256 是生成报告时文件的值：对同一文件 sha256sum 给出相同的结果。</translation>
    </message>
    <message>
        <source>Lines not read</source>
        <translation>未能读取的行</translation>
    </message>
    <message>
        <source>%1 lines of the recordings could not be read and are not in the figures:</source>
        <translation>记录中有 %1 行无法读取，未计入统计：</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1，第 %2 行：%3</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>技术员</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>The report cannot be written to %1: %2.</source>
        <translation>无法将报告写入 %1：%2。</translation>
    </message>
    <message>
        <source>Service report</source>
        <translation>服务报告</translation>
    </message>
    <message>
        <source>Trend chart</source>
        <translation>趋势图</translation>
    </message>
    <message>
        <source>The report cannot be written to %1: the PDF cannot be started.</source>
        <translation>无法将报告写入 %1：无法开始写 PDF。</translation>
    </message>
    <message>
        <source>Service report · page %1 of %2</source>
        <translation>服务报告 · 第 %1 页，共 %2 页</translation>
    </message>
</context>
<context>
    <name>report::RunFigures</name>
    <message>
        <source>the time &quot;%1&quot; is not a time with its offset from UTC</source>
        <translation>时间“%1”不是带 UTC 偏移的时间</translation>
    </message>
    <message>
        <source>the speed or the address is not a number</source>
        <translation>速率或地址不是数字</translation>
    </message>
    <message>
        <source>the verdict &quot;%1&quot; is not one this program writes</source>
        <translation>判定“%1”不是本程序写的</translation>
    </message>
    <message>
        <source>the response time is not a number</source>
        <translation>响应时间不是数字</translation>
    </message>
    <message>
        <source>a good reply without readable readings and flags</source>
        <translation>正常应答却没有可读的读数和状态</translation>
    </message>
    <message>
        <source>readings in a row of a failed exchange</source>
        <translation>失败通信的行中有读数</translation>
    </message>
    <message>
        <source>no limit given</source>
        <translation>没有给出限值</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a, b, c or max = a reading</source>
        <translation>“%1”不是 a、b、c 或 max = 读数</translation>
    </message>
    <message>
        <source>%1 fields where a row has %2</source>
        <translation>有 %1 个字段，而一行应有 %2 个</translation>
    </message>
    <message>
        <source>a quoted field is not closed: the row is torn</source>
        <translation>引号字段没有闭合：该行不完整</translation>
    </message>
</context>
<context>
    <name>serial::PortList</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>USB %1:%2</source>
        <translation>USB %1:%2</translation>
    </message>
    <message>
        <source>by-id %1</source>
        <translation>by-id %1</translation>
    </message>
</context>
<context>
    <name>serial::Refusal</name>
    <message>
        <source>Permission denied</source>
        <translation>权限被拒绝</translation>
    </message>
    <message>
        <source>Permission denied: only its owner, %1, may open it (mode %2), and no group membership would help: open it as %1, or have its permissions changed</source>
        <translation>权限被拒绝：只有其所有者 %1 可以打开它（权限 %2），加入任何组都无济于事：请以 %1 身份打开，或更改它的权限</translation>
    </message>
    <message>
        <source>Permission denied although this session is in the %1 group (mode %2, owner %3): the system refuses it by other means</source>
        <translation>权限被拒绝，尽管本会话已在 %1 组中（权限 %2，所有者 %3）：系统以其他方式拒绝了访问</translation>
    </message>
    <message>
        <source>Permission denied: you are in the %1 group, but this session began before you joined it: log out and in again</source>
        <translation>权限被拒绝：您已在 %1 组中，但本会话开始于您加入该组之前：请注销并重新登录</translation>
    </message>
    <message>
        <source>Permission denied: add yourself to the %1 group (sudo adduser $USER %1) and log in again</source>
        <translation>权限被拒绝：请将自己加入 %1 组（sudo adduser $USER %1）并重新登录</translation>
    </message>
    <message>
        <source>In use by another program</source>
        <translation>正被另一个程序使用</translation>
    </message>
    <message>
        <source>In use by this program: another of its ports has it open</source>
        <translation>正被本程序使用：它的另一个端口已打开该设备</translation>
    </message>
    <message>
        <source>In use by another program (PID %1)</source>
        <translation>正被另一个程序使用（PID %1）</translation>
    </message>
    <message>
        <source>In use by another program (PID %1, %2)</source>
        <translation>正被另一个程序使用（PID %1，%2）</translation>
    </message>
    <message>
        <source>No such device: an on-board port with no hardware behind it; choose another port</source>
        <translation>没有此设备：这是一个背后没有硬件的板载端口；请选择另一个端口</translation>
    </message>
    <message>
        <source>No such device: plug the adapter in, or choose another port</source>
        <translation>没有此设备：请插入适配器，或选择另一个端口</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>in use (PID %1, %2)</source>
        <translation>使用中（PID %1，%2）</translation>
    </message>
    <message>
        <source>in use (PID %1)</source>
        <translation>使用中（PID %1）</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>no permission: join group %1</source>
        <translation>无权限：请加入 %1 组</translation>
    </message>
    <message>
        <source>no permission</source>
        <translation>无权限</translation>
    </message>
    <message>
        <source>In use by another program (PID %1, %2, user %3)</source>
        <translation>正被另一个程序使用（PID %1，%2，用户 %3）</translation>
    </message>
    <message>
        <source>Its lock file %1 is empty and names no program (one that is starting, or one that ended without removing it): it is taken over once it is 30 s old; remove it sooner if no program uses the port</source>
        <translation>其锁文件 %1 为空，未指明任何程序（可能是正在启动的程序，或结束时未删除它的程序）：满 30 秒后将被接管；如果没有程序在使用该端口，可提前删除它</translation>
    </message>
    <message>
        <source>Its lock file %1 cannot be read (%2), so whoever holds the port cannot be told: remove it if no program uses the port</source>
        <translation>无法读取其锁文件 %1（%2），因此无法得知谁占用了该端口：如果没有程序在使用该端口，请删除它</translation>
    </message>
    <message>
        <source>Its lock file %1 names no PID in any form a lock file is written in: it is taken over once it is 30 s old; remove it sooner if no program uses the port</source>
        <translation>其锁文件 %1 中没有任何常见格式的 PID：满 30 秒后将被接管；如果没有程序在使用该端口，可提前删除它</translation>
    </message>
    <message>
        <source>Access is denied: another program has %1 open</source>
        <translation>拒绝访问：另一个程序已打开 %1</translation>
    </message>
    <message>
        <source>%1 does not exist: plug the adapter in, or choose another port</source>
        <translation>%1 不存在：请插入适配器，或选择另一个端口</translation>
    </message>
</context>
<context>
    <name>serial::SerialPort</name>
    <message>
        <source>Not a serial port: %1</source>
        <translation>不是串口：%1</translation>
    </message>
    <message>
        <source>Cannot open it: %1</source>
        <translation>无法打开：%1</translation>
    </message>
    <message>
        <source>COM%1 (%2): %3</source>
        <translation>COM%1（%2）：%3</translation>
    </message>
    <message>
        <source>the connection to the gateway was lost</source>
        <translation>与网关的连接已断开</translation>
    </message>
    <message>
        <source>the device went away (unplugged, or the program behind it ended)</source>
        <translation>设备已消失（被拔出，或其后面的程序已结束）</translation>
    </message>
    <message>
        <source>Connecting to %1 (%2 s at most)</source>
        <translation>正在连接 %1（最多 %2 秒）</translation>
    </message>
</context>
<context>
    <name>traffic::RowFormat</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Since request</source>
        <translation>距请求</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>判定</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>响应时间</translation>
    </message>
    <message>
        <source>Pieces</source>
        <translation>分段</translation>
    </message>
    <message>
        <source>request → device</source>
        <translation>请求 → 设备</translation>
    </message>
    <message>
        <source>reply ← device</source>
        <translation>应答 ← 设备</translation>
    </message>
    <message>
        <source>unsolicited</source>
        <translation>未请求</translation>
    </message>
    <message>
        <source>%1 (%2 kept)</source>
        <translation>%1（保留 %2）</translation>
    </message>
    <message>
        <source>not finished</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>%1 (+%2)</source>
        <translation>%1（+%2）</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>From the request written to the first bytes of the reply read: when the device began to answer. Not the response time, which runs until the reply was whole.</source>
        <translation>从写出请求到读到应答的最初几个字节：设备开始应答的时刻。不是响应时间，响应时间一直算到应答完整为止。</translation>
    </message>
    <message>
        <source>The response time, as the status line gives it: from the request written to the read that completed the reply.</source>
        <translation>响应时间，与状态栏所示相同：从写出请求到读完应答的那一次读取。</translation>
    </message>
    <message>
        <source>For a reply read in pieces: where each piece starts, and the pause before it.</source>
        <translation>对于分段读到的应答：每一段的起始位置及其前的停顿。</translation>
    </message>
    <message>
        <source>The port the request went out on; unsolicited bytes came on the port of the exchange before them.</source>
        <translation>请求发出的端口；主动送来的字节来自其前一次通信的端口。</translation>
    </message>
    <message>
        <source>The slave address the request was for.</source>
        <translation>请求所针对的从站地址。</translation>
    </message>
</context>
<context>
    <name>traffic::TrafficActions</name>
    <message>
        <source>Save traffic</source>
        <translation>保存通信数据</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>文本 (*.txt)</translation>
    </message>
    <message>
        <source>Capture for Wireshark (*.pcap)</source>
        <translation>Wireshark 抓包文件 (*.pcap)</translation>
    </message>
    <message>
        <source>T&amp;raffic</source>
        <translation>通信数据(&amp;R)</translation>
    </message>
    <message>
        <source>Save &amp;traffic…</source>
        <translation>保存通信数据(&amp;T)…</translation>
    </message>
    <message>
        <source>The traffic could not be saved to %1 (%2).</source>
        <translation>无法将通信数据保存到 %1（%2）。</translation>
    </message>
    <message>
        <source>The traffic window shows only the exchanges that were not good: %1 of the %2 rows kept. Save only those, or every row kept?</source>
        <translation>通信数据窗口只显示未成功的通信：保留的 %2 行中的 %1 行。只保存这些，还是保存保留的全部行？</translation>
    </message>
    <message>
        <source>&amp;Only those shown</source>
        <translation>只保存显示的(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;All rows</source>
        <translation>全部行(&amp;A)</translation>
    </message>
</context>
<context>
    <name>traffic::TrafficLog</name>
    <message>
        <source>%1 is not a capture this tool can append to (%2). Nothing was written to it; choose another file.</source>
        <translation>%1 不是本工具可以追加的抓包文件（%2）。未向其写入任何内容；请选择其他文件。</translation>
    </message>
    <message>
        <source>Capturing cannot start: another program is writing to %1.</source>
        <translation>无法开始抓包：另一个程序正在写入 %1。</translation>
    </message>
    <message>
        <source>Capturing cannot start: %1 is no file to capture to (%2). A capture is written to a regular file only; choose another.</source>
        <translation>无法开始捕获：%1 不是可以写入捕获的文件（%2）。捕获只写入普通文件；请另选一个。</translation>
    </message>
    <message>
        <source>Capturing cannot start: %1 cannot be written (%2).</source>
        <translation>无法开始抓包：无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>Capturing stopped: %1 could not be written (%2). Every exchange before is in the file; polling goes on.</source>
        <translation>抓包已停止：无法写入 %1（%2）。此前的每次交换都已在文件中；轮询继续进行。</translation>
    </message>
</context>
<context>
    <name>traffic::TrafficWindow</name>
    <message>
        <source>&amp;Pause</source>
        <translation>暂停(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Only exchanges that were not good</source>
        <translation>仅显示不正常的交换(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Decimal</source>
        <translation>十进制(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Ardelvane: traffic</source>
        <translation>Ardelvane：通信数据</translation>
    </message>
    <message>
        <source>%1 exchanges kept, %2 older ones dropped</source>
        <translation>保留 %1 次交换，已丢弃 %2 次较早的交换</translation>
    </message>
    <message>
        <source>Frames on the line</source>
        <translation>线路上的帧</translation>
    </message>
</context>
<context>
    <name>ui::AppWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>重置统计</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Keep polling when the port is lost</source>
        <translation>串口丢失时继续轮询(&amp;K)</translation>
    </message>
    <message>
        <source>For a run left alone: a pulled adapter shows no box and stops nothing; every tick tries the port again by its name.</source>
        <translation>用于无人值守运行：拔出转换器时不弹出对话框，也不停止任何操作；每次定时都按名称重新尝试串口。</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Find device…</source>
        <translation>查找设备(&amp;F)…</translation>
    </message>
    <message>
        <source>&amp;About Ardelvane</source>
        <translation>关于 Ardelvane(&amp;A)</translation>
    </message>
    <message>
        <source>About Ardelvane</source>
        <translation>关于 Ardelvane</translation>
    </message>
    <message>
        <source>Ardelvane %1

Polls one Modbus RTU device on a serial line for its status and four readings.

Built with Qt %2, running on Qt %3.
Licence: GPL-3.0-or-later.</source>
        <translation>Ardelvane %1

通过串口轮询一台 Modbus RTU 设备的状态和四个读数。

使用 Qt %2 构建，运行于 Qt %3。
许可证：GPL-3.0-or-later。</translation>
    </message>
    <message>
        <source>A recording is on: %1.

Quit, and end the recording?</source>
        <translation>正在记录：%1。

退出并结束记录吗？</translation>
    </message>
    <message>
        <source>&amp;Identify device…</source>
        <translation>识别设备(&amp;I)…</translation>
    </message>
    <message>
        <source>Identify &amp;gateway…</source>
        <translation>识别网关(&amp;G)…</translation>
    </message>
</context>
<context>
    <name>ui::ChartKeeper</name>
    <message>
        <source>&amp;Export chart image…</source>
        <translation>导出图表图片(&amp;E)…</translation>
    </message>
    <message>
        <source>&amp;Trend chart</source>
        <translation>趋势图(&amp;T)</translation>
    </message>
    <message>
        <source>The trend chart cannot be shown: %1</source>
        <translation>无法显示趋势图：%1</translation>
    </message>
    <message>
        <source>the image could not be encoded</source>
        <translation>无法编码图片</translation>
    </message>
    <message>
        <source>The chart image could not be saved to %1 (%2).</source>
        <translation>无法将图表图片保存到 %1（%2）。</translation>
    </message>
    <message>
        <source>No readings yet</source>
        <translation>尚无读数</translation>
    </message>
</context>
<context>
    <name>ui::ChartTitle</name>
    <message>
        <source>%1, address %2: %3 to %4</source>
        <translation>%1，地址 %2：%3 至 %4</translation>
    </message>
</context>
<context>
    <name>ui::ConnectNote</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ui::DeviceIdentify</name>
    <message>
        <source>Com%1 (%2), address %3</source>
        <translation>Com%1（%2），地址 %3</translation>
    </message>
    <message>
        <source>%1:

Vendor: %2
Product code: %3
Revision: %4</source>
        <translation>%1：

厂商：%2
产品代码：%3
版本：%4</translation>
    </message>
    <message>
        <source>Product name: %1</source>
        <translation>产品名称：%1</translation>
    </message>
    <message>
        <source>Model: %1</source>
        <translation>型号：%1</translation>
    </message>
    <message>
        <source>Application: %1</source>
        <translation>应用：%1</translation>
    </message>
    <message>
        <source>Vendor&apos;s web site: %1</source>
        <translation>厂商网站：%1</translation>
    </message>
    <message>
        <source>%1 does not tell its name (%2). Polling it is not affected.</source>
        <translation>%1 不提供其名称（%2）。对它的轮询不受影响。</translation>
    </message>
    <message>
        <source>Identify device</source>
        <translation>识别设备</translation>
    </message>
</context>
<context>
    <name>ui::FileDialogs</name>
    <message>
        <source>Save log</source>
        <translation>保存日志</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Record readings</source>
        <translation>记录读数</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV 文件 (*.csv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Export chart image</source>
        <translation>导出图表图片</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
</context>
<context>
    <name>ui::GatewayProbeDialog</name>
    <message>
        <source>Identify gateway</source>
        <translation>识别网关</translation>
    </message>
    <message>
        <source>Tries, in a few seconds, a Telnet COM-PORT-OPTION negotiation (RFC 2217), one Modbus TCP request and one RTU request, each the form&apos;s status request to the form&apos;s address, and says which kind of gateway answered.</source>
        <translation>在几秒内依次尝试 Telnet COM-PORT-OPTION 协商（RFC 2217）、一次 Modbus TCP 请求和一次 RTU 请求（均为窗体向窗体地址发送的状态请求），并说明应答的是哪种网关。</translation>
    </message>
    <message>
        <source>10.0.0.5:4001</source>
        <translation>10.0.0.5:4001</translation>
    </message>
    <message>
        <source>&amp;Identify</source>
        <translation>识别(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Use</source>
        <translation>使用(&amp;U)</translation>
    </message>
    <message>
        <source>Map the port chosen beside it to the gateway as found</source>
        <translation>将旁边所选的端口映射到识别出的网关</translation>
    </message>
    <message>
        <source>&amp;Host:port:</source>
        <translation>主机:端口(&amp;H)：</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>正在询问 %1…</translation>
    </message>
</context>
<context>
    <name>ui::LinkStatus</name>
    <message>
        <source>Sent %1 · OK %2 · Errors %3 · No reply %4</source>
        <translation>发送 %1 · 正常 %2 · 错误 %3 · 无应答 %4</translation>
    </message>
    <message>
        <source>min %1 / mean %2 / max %3 ms</source>
        <translation>最小 %1 / 平均 %2 / 最大 %3 毫秒</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 小时</translation>
    </message>
    <message>
        <source>Readings are from %1 (%2 ago)</source>
        <translation>读数来自 %1（%2前）</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>重置统计</translation>
    </message>
    <message>
        <source>Port lost at %1: %2; trying again at every tick</source>
        <translation>串口于 %1 丢失：%2；每次定时都会重试</translation>
    </message>
    <message>
        <source>No port since %1: %2; trying again at every tick</source>
        <translation>自 %1 起无串口：%2；每次定时都会重试</translation>
    </message>
    <message>
        <source>Readings are from bytes that came with no request</source>
        <translation>读数来自没有请求时收到的字节</translation>
    </message>
    <message>
        <source>Readings are from a reply with a CRC error</source>
        <translation>读数来自一个 CRC 错误的应答</translation>
    </message>
    <message>
        <source>Readings are from a reply that was not good: %1</source>
        <translation>读数来自一个不正确的应答：%1</translation>
    </message>
    <message>
        <source>Port outages: %1, %2 s in all, the longest %3 s</source>
        <translation>串口中断：%1 次，共 %2 秒，最长 %3 秒</translation>
    </message>
    <message>
        <source>The device answers slower than the poll interval: a reply may answer the request before it, so it is given no response time. Single sends (命令发送) time it.</source>
        <translation>设备应答比轮询间隔慢：一个应答可能属于前一个请求，因此不给出响应时间。单次发送（命令发送）可以测出它。</translation>
    </message>
    <message>
        <source>The adapter hands back every request it sends (echo) before the reply, which was judged behind it: turn on the adapter&apos;s echo suppression, or check its automatic send/receive direction setting.</source>
        <translation>转换器在应答前把发送的每个请求送回（回显），应答已在回显之后判断：请打开转换器的回显抑制，或检查其自动收发方向设置。</translation>
    </message>
    <message>
        <source>The reply came in %1 pieces, the longest pause %2 ms: a USB adapter&apos;s latency timer</source>
        <translation>应答分 %1 段到达，最长间隔 %2 毫秒：USB 转换器的延迟定时器所致</translation>
    </message>
    <message>
        <source>%1; on Linux %2</source>
        <translation>%1；在 Linux 上见 %2</translation>
    </message>
    <message>
        <source>Recording to %1</source>
        <translation>正在记录到 %1</translation>
    </message>
    <message>
        <source>Sent: %1
Good replies: %2
No reply: %3
CRC errors: %4
Exceptions: %5
From another address: %6
Wrong function: %7
Wrong byte count: %8
Too short: %9
Port lost: %10
Not written: %11
Cut short: %12</source>
        <translation>发送：%1
正常应答：%2
无应答：%3
CRC 错误：%4
异常应答：%5
来自其他地址：%6
功能码错误：%7
字节数错误：%8
过短：%9
串口丢失：%10
未发出：%11
中途截断：%12</translation>
    </message>
    <message>
        <source>%1; for FTDI&apos;s driver in Device Manager: the port → Port Settings → Advanced → Latency Timer</source>
        <translation>%1；FTDI 驱动程序在设备管理器中：该端口 → 端口设置 → 高级 → 延迟计时器</translation>
    </message>
    <message>
        <source>The gateway&apos;s connection carried what was left out: %1</source>
        <translation>网关连接上被略去的内容：%1</translation>
    </message>
</context>
<context>
    <name>ui::LogSaver</name>
    <message>
        <source>&amp;Save log…</source>
        <translation>保存日志(&amp;S)…</translation>
    </message>
    <message>
        <source>The log could not be saved to %1 (%2).</source>
        <translation>无法将日志保存到 %1（%2）。</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>Timer ticks</source>
        <translation>定时器计数</translation>
    </message>
    <message>
        <source>Replies received</source>
        <translation>接收次数</translation>
    </message>
    <message>
        <source>Receive log</source>
        <translation>接收数据</translation>
    </message>
    <message>
        <source>The receive log keeps its newest %L1 lines and %L2 MiB of bytes read; older lines are dropped from now on (File → Save log… keeps what is shown)</source>
        <translation>接收日志只保留最新的 %L1 行和 %L2 MiB 已读字节；从现在起较早的行将被丢弃（“文件 → 保存日志…”可保存当前显示的内容）</translation>
    </message>
</context>
<context>
    <name>ui::NamedLabelAccessible</name>
    <message>
        <source>%1: %2</source>
        <extracomment>A counter read out by a screen reader: what it counts, then its count.</extracomment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>ui::NetworkDeviceDialog</name>
    <message>
        <source>Com%1: network device</source>
        <translation>Com%1：网络设备</translation>
    </message>
    <message>
        <source>10.0.0.5 or gateway.example</source>
        <translation>10.0.0.5 或 gateway.example</translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation>主机(&amp;H)：</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>端口(&amp;P)：</translation>
    </message>
    <message>
        <source>Give the gateway&apos;s host name or address.</source>
        <translation>请填写网关的主机名或地址。</translation>
    </message>
    <message>
        <source>A serial device server (RS-485 to Ethernet) in its TCP server mode, passing the Modbus RTU frames unchanged, or a Modbus TCP gateway, which takes each request behind an MBAP header and the address as its unit id. The line speed is set on the gateway.</source>
        <translation>处于 TCP 服务器模式的串口服务器（RS-485 转以太网），原样转发 Modbus RTU 帧；或 Modbus TCP 网关，每个请求带 MBAP 报头，地址作为单元标识。线路速率在网关上设置。</translation>
    </message>
    <message>
        <source>RTU over TCP (a transparent serial server)</source>
        <translation>RTU over TCP（透明串口服务器）</translation>
    </message>
    <message>
        <source>Modbus TCP (MBAP header, unit id = address)</source>
        <translation>Modbus TCP（MBAP 报头，单元标识 = 地址）</translation>
    </message>
    <message>
        <source>&amp;Kind:</source>
        <translation>类型(&amp;K)：</translation>
    </message>
    <message>
        <source>RFC 2217 (Telnet; the form&apos;s speed reaches the line)</source>
        <translation>RFC 2217（Telnet；窗体的速率会设置到线路上）</translation>
    </message>
</context>
<context>
    <name>ui::PortMenu</name>
    <message>
        <source>Device for Com%1</source>
        <translation>Com%1 的设备</translation>
    </message>
    <message>
        <source>Any serial device: /dev/ttyUSB0, a link under /dev/serial/by-id/, a pseudo-terminal such as /dev/pts/3.</source>
        <translation>任何串口设备：/dev/ttyUSB0、/dev/serial/by-id/ 下的链接、伪终端如 /dev/pts/3。</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>浏览…</translation>
    </message>
    <message>
        <source>Serial device</source>
        <translation>串口设备</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>端口(&amp;P)</translation>
    </message>
    <message>
        <source>Com1 opens %1, which this machine does not have or which has no hardware behind it. One USB serial adapter is plugged in: %2.

Make it Com1? The choice is kept for the next start; the Port menu changes it.</source>
        <translation>Com1 打开 %1，但本机没有它，或它背后没有硬件。已插入一个 USB 串口适配器：%2。

把它设为 Com1 吗？此选择会保留到下次启动；可在“端口”菜单中更改。</translation>
    </message>
    <message>
        <source>Com%1: %2</source>
        <translation>Com%1：%2</translation>
    </message>
    <message>
        <source>Com%1 is %2</source>
        <translation>Com%1 是 %2</translation>
    </message>
    <message>
        <source>No serial ports found</source>
        <translation>未找到串口</translation>
    </message>
    <message>
        <source>%1 — a network gateway</source>
        <translation>%1 — 网络网关</translation>
    </message>
    <message>
        <source>%1 — not among the machine&apos;s ports</source>
        <translation>%1 — 不在本机的端口之列</translation>
    </message>
    <message>
        <source>Other device…</source>
        <translation>其他设备…</translation>
    </message>
    <message>
        <source>Network device…</source>
        <translation>网络设备…</translation>
    </message>
    <message>
        <source>Device path</source>
        <translation>设备路径</translation>
    </message>
</context>
<context>
    <name>ui::QuietIconProvider</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
</context>
<context>
    <name>ui::RecordingControl</name>
    <message>
        <source>&amp;Record readings…</source>
        <translation>记录读数(&amp;R)…</translation>
    </message>
    <message>
        <source>S&amp;top recording</source>
        <translation>停止记录(&amp;T)</translation>
    </message>
    <message>
        <source>%1 is not a recording of this tool: its first line is not the header this tool writes. Nothing was written to it; choose another file.</source>
        <translation>%1 不是本工具的记录文件：其第一行不是本工具写入的表头。未向其写入任何内容，请另选文件。</translation>
    </message>
    <message>
        <source>Recording cannot start: %1 cannot be written (%2).</source>
        <translation>无法开始记录：无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>Recording stopped: %1 was deleted, or its folder removed. Polling goes on; choose File &gt; Record readings… to record again.</source>
        <translation>记录已停止：%1 已被删除，或其所在文件夹已被移除。轮询继续；如需再次记录，请选择“文件 &gt; 记录读数…”。</translation>
    </message>
    <message>
        <source>Recording stopped: %1 could not be written (%2). Every row before is in the file; polling goes on.</source>
        <translation>记录已停止：无法写入 %1（%2）。此前的每一行都已在文件中；轮询继续。</translation>
    </message>
</context>
<context>
    <name>ui::ReportDialog</name>
    <message>
        <source>Service report</source>
        <translation>服务报告</translation>
    </message>
    <message>
        <source>Technician:</source>
        <translation>技术员：</translation>
    </message>
    <message>
        <source>Limit for phase A:</source>
        <translation>A相限值：</translation>
    </message>
    <message>
        <source>Limit for phase B:</source>
        <translation>B相限值：</translation>
    </message>
    <message>
        <source>Limit for phase C:</source>
        <translation>C相限值：</translation>
    </message>
    <message>
        <source>Limit for Max:</source>
        <translation>Max 限值：</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Remarks:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Save report…</source>
        <translation>保存报告…</translation>
    </message>
    <message>
        <source>The report holds every exchange since the window opened; the time above each limit set is counted.</source>
        <translation>报告包含窗口打开以来的每次通信；统计高于所设各限值的时间。</translation>
    </message>
</context>
<context>
    <name>ui::ReportKeeper</name>
    <message>
        <source>Service report</source>
        <translation>服务报告</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>Service &amp;report…</source>
        <translation>服务报告(&amp;R)…</translation>
    </message>
    <message>
        <source>Scan of %1, ended %2: %3 found</source>
        <translation>扫描 %1，结束于 %2：找到 %3 个</translation>
    </message>
</context>
<context>
    <name>ui::RotationDialog</name>
    <message>
        <source>Never: one file</source>
        <translation>从不：只用一个文件</translation>
    </message>
    <message>
        <source>Every day, at midnight</source>
        <translation>每天午夜</translation>
    </message>
    <message>
        <source>Every hour</source>
        <translation>每小时</translation>
    </message>
    <message>
        <source>When the file would pass a size</source>
        <translation>文件将超过指定大小时</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>New file:</source>
        <translation>新文件：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Every row goes to %1.</source>
        <translation>每一行都写入 %1。</translation>
    </message>
    <message>
        <source>Files: %1, then %2, …</source>
        <translation>文件：%1，然后 %2，……</translation>
    </message>
    <message>
        <source>Files: %1, then %2, %3, …</source>
        <translation>文件：%1，然后 %2、%3，……</translation>
    </message>
</context>
<context>
    <name>ui::RunStrip</name>
    <message>
        <source>Polling</source>
        <translation>正在轮询</translation>
    </message>
    <message>
        <source>Not polling</source>
        <translation>未轮询</translation>
    </message>
    <message>
        <source>Recording to %1</source>
        <translation>正在记录到 %1</translation>
    </message>
    <message>
        <source>Capturing to %1</source>
        <translation>正在抓包到 %1</translation>
    </message>
    <message>
        <source>Keeps polling</source>
        <translation>持续轮询</translation>
    </message>
    <message>
        <source>Last error at %1: %2</source>
        <translation>最近错误 %1：%2</translation>
    </message>
    <message>
        <source>Keeps polling when the port is lost</source>
        <translation>串口丢失时继续轮询</translation>
    </message>
</context>
<context>
    <name>ui::ScanDialog</name>
    <message>
        <source>Find device</source>
        <translation>查找设备</translation>
    </message>
    <message>
        <source>Com%1 (%2)</source>
        <translation>Com%1（%2）</translation>
    </message>
    <message>
        <source>none (8N1)</source>
        <translation>无（8N1）</translation>
    </message>
    <message>
        <source>even (8E1)</source>
        <translation>偶（8E1）</translation>
    </message>
    <message>
        <source>odd (8O1)</source>
        <translation>奇（8O1）</translation>
    </message>
    <message>
        <source>to</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Patient: give each device 500 ms to answer, not 100 ms</source>
        <translation>耐心：给每个设备 500 毫秒而不是 100 毫秒来应答</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Speeds:</source>
        <translation>速率：</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>校验：</translation>
    </message>
    <message>
        <source>Addresses:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Polling is stopped while the scan runs; it starts again when this window closes.</source>
        <translation>扫描期间轮询已停止；关闭此窗口后重新开始。</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速率</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>响应</translation>
    </message>
    <message>
        <source>What it said</source>
        <translation>应答内容</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Put the port, the speed and the address into the form</source>
        <translation>把端口、速率和地址填入窗体</translation>
    </message>
    <message>
        <source>Nothing to try: choose a speed, a parity and addresses.</source>
        <translation>没有可尝试的：请选择速率、校验方式和地址。</translation>
    </message>
    <message>
        <source>Trying address %1 at %2 (%3 of %4); at most %5 left</source>
        <translation>正在尝试地址 %1，%2（第 %3 次，共 %4 次）；最多还剩 %5</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>找到 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop at the first device</source>
        <translation>找到第一个设备即停止</translation>
    </message>
    <message>
        <source>A network gateway sets the line&apos;s speed and parity itself: only the addresses are tried.</source>
        <translation>网络网关自己设定线路的波特率和校验：只尝试各个地址。</translation>
    </message>
    <message>
        <source>%1; with nothing there, %2</source>
        <translation>%1；若无设备，需 %2</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2: %3</source>
        <translation>在 %2 中的第 %1 次后停止：%3</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2; %3. The port is released.</source>
        <translation>在 %2 中的第 %1 次后取消；%3。端口已释放。</translation>
    </message>
    <message>
        <source>Done: %1 in %2 (at least %3: the wire time and the wait for each); %4.</source>
        <translation>完成：%1，用时 %2（至少 %3：线路时间加每次等待）；%4。</translation>
    </message>
    <message>
        <source>First address</source>
        <translation>起始地址</translation>
    </message>
    <message>
        <source>Last address</source>
        <translation>结束地址</translation>
    </message>
    <message>
        <source>Search progress</source>
        <translation>查找进度</translation>
    </message>
    <message>
        <source>Devices found</source>
        <translation>找到的设备</translation>
    </message>
    <message>
        <source>does not tell its name</source>
        <translation>不提供其名称</translation>
    </message>
</context>
</TS>
