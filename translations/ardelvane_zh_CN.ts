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
        <source>Device that Com1 opens (default %1).</source>
        <translation>Com1 打开的设备（默认 %1）。</translation>
    </message>
    <message>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Device that Com2 opens (default %1).</source>
        <translation>Com2 打开的设备（默认 %1）。</translation>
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
        <source>Without a window: the device to poll (a path or a link); default: the device of the port --use-com names.</source>
        <translation>无窗口：要轮询的设备（路径或链接）；默认为 --use-com 所指串口的设备。</translation>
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
        <source>Requests written: %1
Good replies: %2
No reply: %3
CRC errors: %4
Exceptions: %5
From another address: %6
Wrong function: %7
Wrong byte count: %8
Too short: %9
Port lost: %10
Not written: %11</source>
        <translation>已发送请求：%1
正常应答：%2
无应答：%3
CRC 错误：%4
异常应答：%5
来自其他地址：%6
功能码错误：%7
字节数错误：%8
过短：%9
串口丢失：%10
未发出：%11</translation>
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
        <source>Readings are from a read that begins with the adapter&apos;s echo</source>
        <translation>读数来自以转换器回显开头的一次读取</translation>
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
</context>
<context>
    <name>ui::LogView</name>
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
    <name>ui::RecordKeeper</name>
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
    <message>
        <source>&amp;Save log…</source>
        <translation>保存日志(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Record readings…</source>
        <translation>记录读数(&amp;R)…</translation>
    </message>
    <message>
        <source>S&amp;top recording</source>
        <translation>停止记录(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Export chart image…</source>
        <translation>导出图表图片(&amp;E)…</translation>
    </message>
    <message>
        <source>&amp;Trend chart</source>
        <translation>趋势图(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;About Ardelvane</source>
        <translation>关于 Ardelvane(&amp;A)</translation>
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
    <message>
        <source>The log could not be saved to %1 (%2).</source>
        <translation>无法将日志保存到 %1（%2）。</translation>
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
</context>
</TS>
