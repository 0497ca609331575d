// Drives tessarin-mcp with the official MCP client: reads one tool call a line from standard input
// ({"name", "arguments"}), writes each result as one JSON line to standard output ({"error": {"code",
// "message"}} when the relay refuses the call itself), and closes the client when the input ends.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { McpError } from "@modelcontextprotocol/sdk/types.js";
import readline from "node:readline";

const relay = process.argv[2];
const client = new Client({ name: process.argv[3] || "tool-calls", version: "1.0.0" });

try {
    const transport = new StdioClientTransport({ command: relay, args: [], env: { ...process.env }, stderr: "inherit" });
    await client.connect(transport);
    process.stdout.write(JSON.stringify({ ready: true }) + "\n");
    for await (const line of readline.createInterface({ input: process.stdin })) {
        const call = JSON.parse(line);
        let answer;
        try {
            answer = await client.callTool(call);
        } catch (error) {
            if (!(error instanceof McpError))
                throw error;
            answer = { error: { code: error.code, message: error.message } };
        }
        process.stdout.write(JSON.stringify(answer) + "\n");
    }
    await client.close();
    process.exit(0);
} catch (error) {
    process.stdout.write(JSON.stringify({ failed: String(error && error.stack || error) }) + "\n");
    process.exit(1);
}
